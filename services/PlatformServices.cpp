#include "services/PlatformServices.h"

#include "engine/DeviceInfo.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "services/Log.h"
#include "services/Services.h"

namespace MarrowgateUtils {

using engine::NextFrame;
using engine::WaitForSeconds;

void PlatformServices::Awake() {
    Services& hub = Services::GetInstance();
    if (hub.SceneObjectAlreadyExists()) {
        // The loading scene came back: the first object keeps running everything.
        engine::DestroyImmediate(gameObject());
        return;
    }
    transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(gameObject());
    transform()->SetAsFirstSibling();
    hub.Init(this);
    StartRoutine(LongTick());
}

void PlatformServices::Start() {
    ResolutionHack();
    StartRoutine(WaitForServicesInit());
}

void PlatformServices::Update() {
    if (!Services::FullInitReady()) return;
    CheckForResolutionChange();
    CheckForBackKey();
}

engine::Routine PlatformServices::LongTick() {
    while (!Services::FullInitReady()) co_await WaitForSeconds(0.1f);
    for (;;) {
        Services::GetInstance().OnLongTick();
        co_await WaitForSeconds(static_cast<float>(engine::Random::Range(60, 70)));
    }
}

engine::Routine PlatformServices::WaitForServicesInit() {
    while (!Services::FullInitReady()) co_await WaitForSeconds(0.1f);
    co_await NextFrame{};
    // The telemetry object comes with the analytics services.
}

void PlatformServices::ResolutionHack() {
    if (forceResolution != engine::Vector2::zero()) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const bool tight = engine::DeviceInfo::graphicsMemorySize() == 256;
    if (w == 1536 && h == 2048 && tight) forceResolution = {768, 1024};
    if (w == 2048 && h == 1536 && tight) forceResolution = {1024, 768};
}

void PlatformServices::CheckForResolutionChange() {
    const engine::Vector2 r(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
    if (forceResolution.x == 0 || forceResolution.y == 0) forceResolution = r;
    if (forceResolution == r) return;
    engine::Screen::SetResolution(static_cast<int>(forceResolution.x),
                                  static_cast<int>(forceResolution.y), true);
    forceResolution = engine::Vector2::zero();
}

void PlatformServices::CheckForBackKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (backAction_) {
        // The slot is free before the action runs, so the action may set the next one.
        Action action = std::move(backAction_);
        ResetBackKeyAction();
        action();
    } else {
        Log::d("System exit app dialog.");
    }
}

} // namespace MarrowgateUtils
