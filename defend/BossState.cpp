/*
 * Runs a boss fight from entry to exit. OnEnter makes the boss and its panel and listens to the
 * boss's life; damage then moves the health bar, a death leads to GenieState and a game over to
 * ContinueState. Either change brings OnExit, which takes the listeners off, sends away a boss
 * that is left, and holds the next state back until the crew is ready and the waitables are gone.
 * The handler ids are shared by these steps, with zero meaning that nothing is registered.
 */
#include "defend/BossState.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/CameraController.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/BossReferences.h"
#include "defend/BossStrategy.h"
#include "defend/BossUIPanel.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendState.h"
#include "defend/Life.h"
#include "economy/GenieState.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "services/Log.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;

namespace {

// Scaled seconds between the panel going and the crew standing down.
constexpr float EXIT_WAIT = 2;

// Free slots have no avatar to switch and are passed over. Without a manager nothing changes.
void ChangeCrewState(bool defending) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        if (defending)
            slot->Avatar()->ChangeState<AvatarDefend>();
        else
            slot->Avatar()->ChangeState<AvatarIdle>();
    }
}

// A missing manager or condition counts as no defeat, so callers need no check of their own.
bool DefeatFired() {
    GameManager* manager = GameManager::Instance();
    ConditionOfDefeat* defeat = manager != nullptr ? manager->GameOverCondition() : nullptr;
    return defeat != nullptr && defeat->gameOver;
}

void SetZoom(float zoom) {
    if (CameraController* rig = CameraController::Instance()) rig->SetZoom(zoom);
}

} // namespace

// Looked up on each call rather than kept, so a boss that is gone gives null instead of a stale
// pointer.
Life* BossState::BossLife() const { return boss != nullptr ? boss->GetComponent<Life>() : nullptr; }

engine::Routine BossState::OnEnter() {
    // Added before the scene data is checked, so that a defeat can still end the state when there
    // is no boss to make.
    GameEventDispatcher::OnGameOver.Add(this, &BossState::OnGameOver);
    DefendState::SetInputEnabled(true);
    ChangeCrewState(true);

    GameManager* manager = GameManager::Instance();
    const BossReferences* refs = manager != nullptr ? manager->bossReferences.get() : nullptr;
    // Leaving here keeps the boss, the panel and both ids empty, which OnExit allows for by
    // testing each of them.
    if (refs == nullptr || refs->bossTemplate == nullptr || refs->context == nullptr) {
        Log::e("Boss fight: no boss to fight in this scene");
        co_return;
    }
    // From the pool, since the parts of a bird start and reset through its calls.
    boss = Pool::Instantiate(*refs->bossTemplate, refs->context->position() + refs->bossSpawnOffset,
                             engine::Quaternion::identity());

    UIWidgetMaker* widgets = UIWidgetMaker::Instance();
    if (refs->uiPanelTemplate != nullptr && widgets != nullptr) {
        // The panel is optional: without a template or a widget maker the fight goes on, and the
        // damage handler skips the bar.
        uiPanel = refs->uiPanelTemplate->Instantiate();
        uiPanel->transform()->SetParent(widgets->transform(), false);
    }

    if (Life* life = BossLife()) {
        deathHandler_ = life->RegisterToOnDeathEvent(
            [this](engine::GameObject* object, bool killed) { OnBossDead(object, killed); },
            nullptr);
        // Kept apart from the death id, because the two are taken off through different calls.
        damageHandler_ =
            life->OnDamageTaken.AddListener([this](engine::GameObject* object, float health) {
                OnBossDamageTaken(object, health);
            });
    } else {
        Log::e("Boss fight: the boss has no life; the fight ends only in a defeat");
    }
    SetZoom(refs->cameraZoom);
    co_return;
}

void BossState::OnBossDamageTaken(engine::GameObject* /*object*/, float health) {
    Life* life = BossLife();
    const float total = life != nullptr ? life->TotalHealth() : 0;
    engine::Trace::Emit("BossHealth", {{"health", health}});
    // The total is a divisor, so zero or less leaves the bar as it was. A health of 30 out of 120
    // sets it to 0.25. The trace above is written even without a panel.
    if (uiPanel == nullptr || total <= 0) return;
    if (auto* panel = uiPanel->GetComponentInChildren<BossUIPanel>(true);
        panel != nullptr && panel->bossHealthBar != nullptr)
        panel->bossHealthBar->SetValue(health / total);
}

void BossState::OnBossDead(engine::GameObject* /*object*/, bool /*killed*/) {
    // Taken off before the state changes, so that a further report from the same boss cannot ask
    // for the change again.
    RemoveBossHandlers();
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<GenieState>();
}

void BossState::OnGameOver() {
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<ContinueState>();
}

// Can be called twice, as happens when a death leads to the exit: the ids are zeroed the first
// time, so the second call removes nothing. They are zeroed even when the life is already gone.
void BossState::RemoveBossHandlers() {
    if (Life* life = BossLife()) {
        if (deathHandler_ != 0) life->UnregisterToOnDeathEvent(deathHandler_);
        if (damageHandler_ != 0) life->OnDamageTaken.RemoveListener(damageHandler_);
    }
    deathHandler_ = 0;
    damageHandler_ = 0;
}

engine::Routine BossState::OnExit() {
    GameEventDispatcher::OnGameOver.Remove(this, &BossState::OnGameOver);
    // A boss outliving the fight (a defeat) leaves with its birds, and its handlers go with the
    // state.
    RemoveBossHandlers();
    // Must come after the handlers are removed. Abort makes the boss die, and OnBossDead would
    // otherwise answer with a change to GenieState in the middle of the exit after a defeat.
    if (boss != nullptr) {
        if (auto* strategy = boss->GetComponent<BossStrategy>()) strategy->Abort();
    }
    if (uiPanel != nullptr) Pool::Destroy(uiPanel.get());
    uiPanel.Reset();
    // Input and the crew's defence stay on during this wait; both are switched off only after it.
    co_await engine::WaitForSeconds(EXIT_WAIT);

    DefendState::SetInputEnabled(false);
    ChangeCrewState(false);
    SetZoom(0);
    GameManager* manager = GameManager::Instance();
    // Birds that came after the boss's death roam on: they fly off, or the wait below for the
    // fight's birds to leave would never end.
    if (!DefeatFired() && manager != nullptr) BaseStrategy::AbortEvery(manager->birdsInGame);
    // The defeat is read again each frame, so one that fires during the wait ends it too. Without
    // a manager there is nothing to wait for.
    while (!DefeatFired() && manager != nullptr &&
           (!manager->AvatarsReady() || !manager->waitables.empty()))
        co_await engine::NextFrame{};
}
