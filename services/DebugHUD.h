#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "monetisation/Analytics.h"

namespace engine {
class Text;
}

namespace MarrowgateUtils {

// A debug overlay: frame rate, the current screen and the remote configuration's state. Nothing
// in the game creates one; a developer drops it into a scene.
class DebugHUD : public engine::Component, public AnalyticsDriverBase {
public:
    // "default" until the remote fetch starts, then "fetching", and "fetched" once it succeeded.
    static inline std::string remoteState = "default";

    engine::Ref<engine::Text> fpsField;
    engine::Ref<engine::Text> screenField;
    engine::Ref<engine::Text> memoryField;
    engine::Ref<engine::Text> remoteConfigField;
    int32_t frameCount = 0;
    float dt = 0;
    float updateRate = 4; // label updates a second
    float fps = 0;
    int32_t testInt = 1;

    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void OpenConsole() {}

protected:
    void Start() override;
    void Update() override;

private:
    void ShowRemoteState();
};

} // namespace MarrowgateUtils
