// Input scripts as a player or a test would write them, replayed on the headless engine over a
// canvas with a button, so taps reach the pointer and UI code as they do in the game.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "fuzz/FuzzSupport.h"

namespace {

void BuildButtonScreen() {
    using namespace engine;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    GameObject* go = GameObject::Create("Button");
    go->transform()->SetParent(root->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    std::string error;
    std::optional<engine::InputScript> script =
        engine::InputScript::Parse(fuzz::Text(data, size), error);
    if (!script) return 0;

    // Frames count from the engine's first, so each script gets an engine of its own. Only the
    // first frames are played: a script's frames may lie far beyond what a run would reach.
    engine::Engine engine;
    BuildButtonScreen();
    engine.SetInputSource(&*script);
    engine.RunFrames(static_cast<int>(std::min<int64_t>(script->lastFrame(), 100)), 1.0f / 60.0f);
    engine.SetInputSource(nullptr);
    script->Poll(script->lastFrame());
    return 0;
}
