/*
 * Keeps a toggle, its label and a saved audio setting in step. Awake hooks the toggle's change and
 * starts a routine that waits for the services before UpdateBtn shows the saved value. A later
 * change runs onValueChanged, which saves the inverse and redraws the label. Subclasses supply the
 * storage, the keys and the cached flag.
 */
#include "ui/SoundButton.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/PersistentSettings.h"
#include "services/Services.h"
#include "ui/SettingTrace.h"

using MarrowgateUtils::Services;

void AudioSettingToggle::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (toggle != nullptr)
        toggle->onValueChanged.AddListener([this](bool v) { onValueChanged(v); }, this);
    StartRoutine(UpdateWhenReady());
}

engine::Routine AudioSettingToggle::UpdateWhenReady() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (wait.IsRunning()) co_await wait;
    UpdateBtn();
}

void AudioSettingToggle::onValueChanged(bool v) {
    // Turning the toggle on passes true and so saves false.
    const bool enabled = !v;
    // The refresh writes the saved value back; only a real change is worth a trace line.
    if (ReadSetting() != enabled) TraceSettingChanged(SettingKey(), enabled);
    // The cached flag must be set before UpdateLabel, which reads it and not the saved setting.
    Enabled() = enabled;
    WriteSetting(enabled);
    UpdateLabel();
}

void AudioSettingToggle::UpdateBtn() {
    // Read once up front, since setting the toggle can come back through onValueChanged.
    const bool saved = ReadSetting();
    if (toggle != nullptr) toggle->SetIsOn(!saved);
    Enabled() = saved;
    UpdateLabel();
}

void AudioSettingToggle::UpdateLabel() {
    if (label == nullptr) return;
    auto* i18n = Services::GetInstance().GetI18NSupport();
    auto text = [i18n](const char* key) {
        // Without translations the raw keys are shown, as in "SOUND_BTN: ON".
        return i18n != nullptr ? i18n->GetString(key) : std::string(key);
    };
    label->SetText(engine::Format("{0}: {1}", text(LabelKey()), text(Enabled() ? ON : OFF)));
}

const char* SoundButton::SettingKey() const { return PersistentSettings::SOUND_ENABLED; }
bool SoundButton::ReadSetting() const { return PersistentSettings::SoundEnabled(); }
void SoundButton::WriteSetting(bool enabled) { PersistentSettings::SetSoundEnabled(enabled); }
