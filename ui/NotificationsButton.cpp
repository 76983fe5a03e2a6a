/*
 * Ties a toggle to the store's notification switch with the value inverted: on means notifications
 * are off. Awake listens for changes, and a routine waits for the services before it sets the
 * toggle from the store. Changes go back to the store through onValueChanged.
 */
#include "ui/NotificationsButton.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/SettingTrace.h"

using MarrowgateUtils::Services;

namespace {
constexpr const char* SETTING_NAME = "notifications";
// Held this long, the toggle shows or hides the deep-link list.
constexpr float DEEP_LINK_HOLD = 3;
} // namespace

void NotificationsButton::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (toggle != nullptr)
        toggle->onValueChanged.AddListener([this](bool v) { onValueChanged(v); }, this);
    StartRoutine(UpdateWhenReady());
}

engine::Routine NotificationsButton::UpdateWhenReady() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (wait.IsRunning()) co_await wait;
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    // If this raises the change event, the handler writes back the value the store already has and
    // traces nothing.
    if (store != nullptr && toggle != nullptr) toggle->SetIsOn(!store->IsNotificationsEnabled());
}

void NotificationsButton::onValueChanged(bool v) {
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    if (store == nullptr) return;
    // As v is inverted, being equal to the store's value means a real change. With notifications
    // enabled, v true traces false and disables them, while v false traces nothing.
    if (store->IsNotificationsEnabled() == v) TraceSettingChanged(SETTING_NAME, !v);
    store->EnableNotifications(!v);
}

void NotificationsButton::Update() {
#ifdef NDEBUG
    // The deep-link list is a developer's look behind the scenes, not for players.
    return;
#else
    if (!tapping) {
        tappingTimer = 0;
        return;
    }
    tappingTimer += engine::Time::deltaTime();
    if (tappingTimer <= DEEP_LINK_HOLD || deepLink == nullptr) return;
    if (auto* text = deepLink->GetComponentInChildren<engine::Text>(true))
        text->SetText(Services::GetInstance().getDynamicLinkURL());
    deepLink->SetActive(!deepLink->activeSelf());
    // Starting from zero again means that a press held on for another 3 s flips the list back.
    tappingTimer = 0;
#endif
}
