#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
class Toggle;
} // namespace engine

// A settings toggle over one audio switch. Settings toggles are inverted: on shows the feature
// switched off. The toggle shows its saved state once the services are ready.
class AudioSettingToggle : public engine::Component {
public:
    static constexpr const char* ON = "ON";
    static constexpr const char* OFF = "OFF";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Toggle> toggle;

    // Bound to the toggle: `v` on means the feature is off.
    void onValueChanged(bool v);
    // Shows the saved state.
    void UpdateBtn();
    void UpdateLabel();

protected:
    void Awake() override;

    virtual const char* LabelKey() const = 0;
    virtual const char* SettingKey() const = 0;
    virtual bool ReadSetting() const = 0;
    virtual void WriteSetting(bool enabled) = 0;
    virtual bool& Enabled() = 0;

private:
    engine::Routine UpdateWhenReady();
};

class SoundButton : public AudioSettingToggle {
public:
    static constexpr const char* SOUND = "SOUND_BTN";
    bool soundEnabled = true;

protected:
    const char* LabelKey() const override { return SOUND; }
    const char* SettingKey() const override;
    bool ReadSetting() const override;
    void WriteSetting(bool enabled) override;
    bool& Enabled() override { return soundEnabled; }
};
