/*
 * Holds avatars in two stacks: Send puts one on the waiting stack with a return height, a change
 * of tower height moves it to the reached stack, and Update empties that stack during a defend or
 * genie state. In a defend state the avatar is handed to a newly spawned bird, in a genie state it
 * falls at once. Avatars stay inactive and parented here until Return takes them out. Game over,
 * and a change away from a ContinueState, kill both stacks; a completed level kills only the
 * waiting one.
 */
#include "defend/Limbo.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarSlot.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/BirdLife.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendState.h"
#include "defend/RoundTrace.h"
#include "defend/SpawnController.h"
#include "economy/GenieState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {

Tower* TheTower() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->tower.get() : nullptr;
}

} // namespace

void Limbo::Awake() {
    Singleton::Awake();
    // A duplicate registers no handlers, so OnDestroy makes the same test before removing them.
    if (IsDuplicate()) return;
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &Limbo::HandleTowerHeightChanged);
    GameEventDispatcher::OnStateChanged.Add(this, &Limbo::HandleStateChanged);
    GameEventDispatcher::OnGameOver.Add(this, &Limbo::HandleGameOver);
    GameEventDispatcher::OnLevelCompleted.Add(this, &Limbo::HandleLevelCompleted);
}

void Limbo::OnDestroy() {
    if (!IsDuplicate()) {
        GameEventDispatcher::OnTowerHeightChanged.Remove(this, &Limbo::HandleTowerHeightChanged);
        GameEventDispatcher::OnStateChanged.Remove(this, &Limbo::HandleStateChanged);
        GameEventDispatcher::OnGameOver.Remove(this, &Limbo::HandleGameOver);
        GameEventDispatcher::OnLevelCompleted.Remove(this, &Limbo::HandleLevelCompleted);
    }
    Singleton::OnDestroy();
}

// The bird is only passed on to the event, so it may be null. A null avatar is ignored and raises
// nothing.
void Limbo::Send(Avatar* avatar, BirdLife* bird) {
    if (avatar == nullptr) return;
    avatar->gameObject()->SetActive(false);
    avatar->transform()->SetParent(transform(), false);
    avatar->transform()->SetLocalPosition({});
    const Tower* tower = TheTower();
    const int32_t towerHeight = tower != nullptr ? tower->Height() : 0;
    // With the tower at 100 and an offset of 30 the target is 130. If the level ends at 120, it
    // becomes 100 + 20 / 2 = 110.
    int32_t height = towerHeight + returnHeightOffset;
    const LevelController* levels = LevelController::Instance();
    if (levels != nullptr && levels->CurrentLevel != nullptr &&
        height > levels->CurrentLevel->EndHeight) {
        // Halfway to the level's end, so it comes back within the level.
        height = towerHeight + (levels->CurrentLevel->EndHeight - towerHeight) / 2;
    }
    returnBirds.push_back({avatar, static_cast<float>(height)});
    RoundTrace::SentToLimbo(avatar, height);
    GameEventDispatcher::AvatarSentToLimbo(avatar, bird);
}

// Targets rise in Update but are compared only here, when the tower's height changes. At a speed
// of 1, a target of 130 has become 140 after ten seconds.
void Limbo::HandleTowerHeightChanged(Tower* tower) {
    if (tower == nullptr) return;
    // Only the top is tested: the ones below wait for it.
    while (!returnBirds.empty() &&
           returnBirds.back().height <= static_cast<float>(tower->Height())) {
        // Moving from back to back reverses the order: if A was sent before B and both are reached
        // in one call, B is pushed first and A is the first to return.
        returnBirdsReached.push_back(returnBirds.back());
        returnBirds.pop_back();
    }
}

void Limbo::Update() {
    GameManager* manager = GameManager::Instance();
    // The manager owns the states: its current one is alive even if a change went unheard, where
    // the one last heard of may already be gone.
    GameState* current = manager != nullptr ? manager->gameState.get() : gameState;
    // The state's kind is asked only when a bird waits: two RTTI casts every frame add up.
    const bool reached = !returnBirdsReached.empty();
    const bool defending = reached && dynamic_cast<DefendState*>(current) != nullptr;
    const bool genie = reached && dynamic_cast<GenieState*>(current) != nullptr;
    // In any other state the reached avatars stay on their stack until a defend or genie state
    // comes.
    if (defending || genie) {
        while (!returnBirdsReached.empty()) {
            // Asked again for each avatar, since the one just returned may have taken the last
            // slot.
            const bool slotFree = manager != nullptr && manager->GetFreeAvatarSlot() != nullptr;
            if (!slotFree) {
                // With no free slot, the avatars still waiting for their height are killed too,
                // not only the reached ones. Both stacks are then empty, and the loop ends.
                Clear();
                break;
            }
            if (defending)
                SpawnBirdAndReturn();
            else
                ReturnAndFall();
        }
    }
    // The target moves away while the avatar waits.
    for (ReturnBird& waiting : returnBirds)
        waiting.height += returnBirdSpeed * engine::Time::deltaTime();
}

Avatar* Limbo::Return() {
    if (returnBirdsReached.empty()) return nullptr;
    Avatar* avatar = returnBirdsReached.back().avatar.get();
    // Popped before the null test, so an entry whose avatar no longer exists is dropped and the
    // loop in Update still gets shorter on every pass.
    returnBirdsReached.pop_back();
    if (avatar == nullptr) return nullptr;
    avatar->gameObject()->SetActive(true);
    avatar->transform()->SetParent(nullptr, true);
    avatar->FromLimbo = true;
    GameEventDispatcher::AvatarReturnedFromLimbo(avatar);
    return avatar;
}

void Limbo::SpawnBirdAndReturn() {
    Avatar* avatar = Return();
    if (avatar == nullptr) return;
    GameManager* manager = GameManager::Instance();
    SpawnController* spawns = manager != nullptr ? manager->spawnController.get() : nullptr;
    engine::GameObject* bird = spawns != nullptr && returnBirdTemplate != nullptr
                                   ? spawns->SpawnBird(*returnBirdTemplate)
                                   : nullptr;
    // Stays null when the manager, the spawn controller, the template or the bird is missing, so
    // one test below covers all these cases.
    auto* capturer = bird != nullptr ? bird->GetComponentInChildren<AvatarCapturer>(true) : nullptr;
    if (capturer == nullptr) {
        // No carrier to bring it: it drops back onto the tower instead of being lost.
        avatar->avatarDefend.CaptureAvatar(nullptr, true);
        avatar->avatarDefend.FallAndClimb();
        return;
    }
    capturer->CaptureAvatar(avatar, true);
    RoundTrace::BackFromLimbo(avatar, bird);
    if (auto* strategy = bird->GetComponent<BirdRndAttackStrategy>()) strategy->KeepMoving();
}

// No bird has to be shot here, so the avatar is reported as rescued as soon as it starts to fall.
void Limbo::ReturnAndFall() {
    Avatar* avatar = Return();
    if (avatar == nullptr) return;
    avatar->avatarDefend.CaptureAvatar(nullptr, true);
    avatar->avatarDefend.FallAndClimb();
    RoundTrace::BackFromLimbo(avatar, nullptr);
    GameEventDispatcher::AvatarRescued(avatar);
}

void Limbo::KillAll(std::vector<ReturnBird>& stack) {
    // Taken out first: killing an avatar raises events whose handlers may look at limbo.
    std::vector<ReturnBird> doomed;
    // The swap leaves the member stack empty before the first kill, so a handler that sends or
    // clears avatars cannot disturb the loop over the local list.
    doomed.swap(stack);
    for (ReturnBird& r : doomed)
        if (Avatar* avatar = r.avatar.get()) avatar->KillAvatar();
}

void Limbo::Clear() {
    KillAll(returnBirds);
    KillAll(returnBirdsReached);
}

// Avatars that have already reached their height survive the end of the level and return in a
// later defend or genie state.
void Limbo::HandleLevelCompleted(int /*newLevel*/) { KillAll(returnBirds); }

void Limbo::HandleStateChanged(GameState* previous, GameState* current) {
    gameState = current;
    // Leaving the main menu starts a new run.
    if (dynamic_cast<ContinueState*>(previous) != nullptr) Clear();
}

// Counts the slots whose avatar is active itself. Send deactivates its avatar, so one in limbo is
// not counted even if a slot still refers to it.
int32_t Limbo::AvatarsOk() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return 0;
    int32_t ok = 0;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
        if (slot != nullptr && slot->Avatar() != nullptr &&
            slot->Avatar()->gameObject()->activeSelf())
            ++ok;
    return ok;
}
