/*
 * Runs the build panel from entry to close. Start shows the tip through a timed routine,
 * subscribes to level completion and publishes the panel as the current one. Notices stamp a
 * shared time, and Destroy starts a routine that polls that stamp and the entry flag each frame
 * before giving the object back to the pool.
 */
#include "core/BuildUIPanel.h"

#include "core/BuildState.h"
#include "core/GameColor.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"

void BuildUIPanel::Start() {
    StartRoutine(EntryRoutine());
    GameEventDispatcher::OnLevelCompleted.Add(this, &BuildUIPanel::OnLevelCompleted);
    subscribed_ = true;
    current_ = this;
}

void BuildUIPanel::OnDestroy() {
    if (subscribed_) {
        GameEventDispatcher::OnLevelCompleted.Remove(this, &BuildUIPanel::OnLevelCompleted);
    }
    // A newer panel may already have taken the static reference, so it is cleared only while it
    // still points here.
    if (current_.get() == this) current_.Reset();
}

engine::Routine BuildUIPanel::EntryRoutine() {
    if (tip != nullptr) tip->SetActive(true);
    co_await engine::WaitForSeconds(tipLifetime);
    // The first phase of a game keeps its tip up throughout.
    if (!BuildState::firstBuild && tip != nullptr) tip->SetActive(false);
    entering_ = false;
}

void BuildUIPanel::OnLevelCompleted(int) {
    if (GameColor* colors = GameColor::Instance()) colors->EnterGenie();
}

engine::GameObject* BuildUIPanel::ShowReturnPointNotif() {
    return SpawnNotification(returnPointNotifTemplate);
}

engine::GameObject* BuildUIPanel::SpawnNotification(const engine::Template* notificationTemplate) {
    engine::GameObject* notification = nullptr;
    if (notificationTemplate != nullptr) {
        notification = notificationTemplate->Instantiate();
        notification->transform()->SetParent(notificationsParent.get(), false);
    }
    // Even without a notice the panel waits as if one were shown.
    lastNotifTime_ = engine::Time::time();
    return notification;
}

void BuildUIPanel::Destroy() {
    if (destroying_) return;
    destroying_ = true;
    StartRoutine(ClosingRoutine());
}

engine::Routine BuildUIPanel::ClosingRoutine() {
    // The stamp starts at minus the lifetime, so without a notice the test at time 0 is 0 - (-2) =
    // 2, which is not below 2, and only the entry holds the panel.
    while (engine::Time::time() - lastNotifTime_ < NOTIFICATION_LIFETIME || entering_) {
        co_await engine::NextFrame{};
    }
    destroying_ = false;
    Pool::Destroy(gameObject());
}
