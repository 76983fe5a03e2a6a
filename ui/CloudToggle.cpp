/*
 * Mirrors the cloud-save setting in a toggle, inverted. Awake hooks the listener, then a routine
 * waits for the services and sets the toggle from the stored setting.
 */
#include "ui/CloudToggle.h"

#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "services/GameSettings.h"
#include "services/PersistentSettings.h"
#include "services/Services.h"
#include "ui/SettingTrace.h"

using MarrowgateUtils::Services;

void CloudToggle::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (toggle != nullptr)
        toggle->onValueChanged.AddListener([this](bool v) { onValueChanged(v); }, this);
    StartRoutine(UpdateWhenReady());
}

engine::Routine CloudToggle::UpdateWhenReady() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (wait.IsRunning()) co_await wait;
    if (toggle != nullptr) toggle->SetIsOn(!PersistentSettings::CloudSave());
}

void CloudToggle::onValueChanged(bool v) {
    // Equal means a real change: with cloud save true, turning the toggle on gives v true, so
    // false is traced and stored.
    if (PersistentSettings::CloudSave() == v)
        TraceSettingChanged(MarrowgateUtils::GameSettings::KEY_CLOUDSAVE, !v);
    PersistentSettings::SetCloudSave(!v);
}
