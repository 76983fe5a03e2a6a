/*
 * Counts frames and unscaled time on every update and, once more than 1 / updateRate seconds have
 * gathered, rewrites the frame rate and the remote configuration line. Fields left unset are
 * skipped, so a scene can wire up just some of them.
 */
#include "services/DebugHUD.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/UIGraphics.h"
#include "services/Services.h"

namespace MarrowgateUtils {

void DebugHUD::Start() {
    if (fpsField != nullptr) fpsField->SetText("");
    if (memoryField != nullptr) memoryField->SetText("");
    ShowRemoteState();
}

void DebugHUD::Update() {
    ++frameCount;
    dt += engine::Time::unscaledDeltaTime();
    if (dt <= 1 / updateRate) return;
    // For example, 15 frames in 0.26 s give 57.7, shown as 58; the subtraction below then carries
    // 0.01 s over.
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt -= 1 / updateRate;
    if (fpsField != nullptr) fpsField->SetText(std::to_string(std::lround(fps)));
    ShowRemoteState();
}

void DebugHUD::ShowRemoteState() {
    if (platform::IRemoteConfigSdk* sdk = Services::GetInstance().remoteConfigSdk()) {
        // With exceptions off, bad JSON yields a discarded value that is not a number, so testInt
        // keeps its last value.
        const nlohmann::json v =
            nlohmann::json::parse(sdk->GetValue("test_integer"), nullptr, false);
        // The bound keeps the cast within int32_t.
        if (v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 2e9)
            testInt = static_cast<int32_t>(v.get<double>());
    }
    if (remoteConfigField != nullptr)
        remoteConfigField->SetText(
            engine::Format("RemoteConfig State: {0} Value: {1}", remoteState, testInt));
}

void DebugHUD::EnterScreen(const std::string& screenClass, const std::string& screenName) {
    if (screenField != nullptr) screenField->SetText(screenClass + " / " + screenName);
}

} // namespace MarrowgateUtils
