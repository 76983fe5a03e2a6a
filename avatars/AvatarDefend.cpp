/*
 * Takes an avatar through capture, fall, climb and the walk back to its slot, with `currentState`
 * naming the step. CaptureAvatar switches its collider and weapon off; FallAndClimb then starts a
 * routine on the avatar that runs the three remaining steps in turn and ends in Reset, which
 * switches both on again. OnExit waits for that return before the next state may begin.
 * `lastRespawnTime` is shared by all avatars to space out their climbs, while `lastRepositionTime`
 * belongs to one avatar and protects it after its return.
 */
#include "avatars/AvatarDefend.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarMotion.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "defend/AnimationMove.h"
#include "defend/DefendReferences.h"
#include "defend/Flippable.h"
#include "defend/Limbo.h"
#include "defend/RoundTrace.h"
#include "defend/Weapon.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

// Puts the last return far enough back that no protection is left over: with an invincibility of 2
// seconds, at game time 0.5 the gap is 2.5, which is above 2.
AvatarDefend::AvatarDefend() : lastRepositionTime(-Avatar::invincibilityAfterClimb) {}

// The comparison is strict, so an avatar is still protected at the exact end of the period.
bool AvatarDefend::IsTargetable() const {
    return engine::Time::time() - lastRepositionTime > Avatar::invincibilityAfterClimb;
}

engine::Routine AvatarDefend::OnEnter() {
    enabled = true;
    avatar->FromLimbo = false;
    // Every avatar can be taken from the start of a defend phase.
    lastRepositionTime = -Avatar::invincibilityAfterClimb;
    if (AvatarSettings* settings = avatar->settings) climbDelay = settings->climbDelay;
    avatarMotion = avatar->GetComponent<AvatarMotion>();
    animationMove = avatar->GetComponentInChildren<AnimationMove>(true);
    // Kept off except during RepositionRoutine, which turns it on for the walk and off again
    // afterwards.
    if (animationMove != nullptr) animationMove->SetEnabled(false);
    if (animator != nullptr) {
        animator->SetTrigger("Idle");
        animator->SetBool("Visible", true);
    }
    co_return;
}

// The first wait also lets Falling through, so the second one is what holds the exit until Reset
// has set Normal. `enabled` stays true all that time.
engine::Routine AvatarDefend::OnExit() {
    // A captured avatar holds its next state back until it is free and back on its slot.
    while (!ReadyToChangeState()) co_await engine::NextFrame{};
    while (currentState != States::Normal) co_await engine::NextFrame{};
    enabled = false;
}

namespace {

DefendReferences* References() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->defendReferences.get() : nullptr;
}

Tower* TheTower() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->tower.get() : nullptr;
}

} // namespace

// The index counts from zero and the names from one: index 0 gives Climb01 and index 10 gives
// Climb11.
std::string AvatarDefend::ClimbStateName(int32_t lastSectionIndex) {
    return engine::Format("Climb{0:D2}", lastSectionIndex + 1);
}

void AvatarDefend::SetBool(const char* name, bool value) {
    if (animator != nullptr) animator->SetBool(name, value);
}

// Switching and resting are separate because the end of the climb rests the weapon while it is
// still off, and capture turns it off without a rest.
void AvatarDefend::SetWeaponEnabled(bool on, bool rest) {
    if (avatar == nullptr) return;
    if (auto* weapon = avatar->GetComponentInChildren<Weapon>(true)) {
        weapon->SetEnabled(on);
        if (rest) weapon->FullRest();
    }
}

// A quiet capture makes the same changes to the avatar but skips the trace, the event and the
// sound update. The state is set first, so listeners to the event already find the avatar
// captured.
void AvatarDefend::CaptureAvatar(engine::GameObject* bird, bool quiet) {
    currentState = States::Captured;
    if (collider != nullptr) collider->SetEnabled(false);
    SetWeaponEnabled(false, false);
    SetBool("Captured", true);
    if (quiet) return;
    RoundTrace::AvatarCaptured(avatar, bird);
    GameEventDispatcher::AvatarCaptured(avatar, bird);
    if (GameManager* manager = GameManager::Instance()) manager->AvatarOffSoundState(avatar);
}

// Returns while the fall is still going on; progress shows in `currentState`.
void AvatarDefend::FallAndClimb() {
    if (avatar == nullptr) return;
    avatar->StartRoutine(FallAndClimbRoutine());
    engine::Audio::PostEvent("sfx_char_fall", avatar->gameObject());
}

// Clears every flag the capture, fall and climb may have left, so it works from any of those
// steps. Local zero is the parent's origin, the same point RepositionRoutine walks to.
void AvatarDefend::Reset() {
    currentState = States::Normal;
    SetBool("Visible", true);
    if (avatar != nullptr) avatar->transform()->SetLocalPosition({});
    if (collider != nullptr) collider->SetEnabled(true);
    SetWeaponEnabled(true, true);
    SetBool("Falling", false);
    SetBool("Captured", false);
    if (animator != nullptr) animator->SetTrigger("Idle");
}

// Registered only for the length of a fall. Each event takes one section height off the local y:
// from 5, with sections 2 high, the avatar goes to 3.
void AvatarDefend::OnTowerHeightChanged(Tower* tower) {
    if (avatar == nullptr || tower == nullptr) return;
    engine::Transform* t = avatar->transform();
    t->SetLocalPosition(t->localPosition() - engine::Vector3{0, tower->GetSectionHeigt(), 0});
}

void AvatarDefend::KillAvatar() {
    if (avatar != nullptr) avatar->KillAvatar();
}

// The flag is cleared on each run because this object serves many falls. FallRoutine can only end
// itself, so the flag is how it tells this routine not to go on to the climb.
engine::Routine AvatarDefend::FallAndClimbRoutine() {
    backToLimbo_ = false;
    co_await FallRoutine();
    if (backToLimbo_) co_return;
    co_await ClimbRoutine();
    co_await RepositionRoutine();
}

engine::Routine AvatarDefend::FallRoutine() {
    if (avatar->transform()->parent() == nullptr) {
        // Back from limbo, detached: it falls into a free slot, or goes back to wait.
        GameManager* manager = GameManager::Instance();
        AvatarSlot* slot = manager != nullptr ? manager->GetFreeAvatarSlot() : nullptr;
        if (slot == nullptr) {
            backToLimbo_ = true;
            if (Limbo* limbo = Limbo::Instance()) limbo->Send(avatar, nullptr);
            co_return;
        }
        slot->SetAvatar(avatar, true);
    }
    currentState = States::Falling;
    SetBool("Captured", false);
    SetBool("Falling", true);
    // Owned by the avatar, so it never runs after the avatar is gone.
    fallHandler_ = GameEventDispatcher::OnTowerHeightChanged.AddListener(
        [this](Tower* tower) { OnTowerHeightChanged(tower); }, avatar);
    if (avatarMotion != nullptr) {
        avatarMotion->Speed = fallSpeed;
        avatarMotion->local = false;
        avatarMotion->MoveDirection(engine::Vector3::down());
    }
    const DefendReferences* refs = References();
    const float fallEndOffset = refs != nullptr ? refs->fallEndOffset : 10;
    // Worked out anew on each call, so the end of the fall follows the tower top if it moves
    // meanwhile. With the top at 12 and an offset of 10 the fall ends at 2; without a tower it
    // ends at -10.
    auto fallEnd = [fallEndOffset] {
        const Tower* tower = TheTower();
        const float topY =
            tower != nullptr && tower->towerTop != nullptr ? tower->towerTop->position().y : 0;
        return topY - fallEndOffset;
    };
    if (avatarMotion == nullptr) {
        // Nothing moves it: it drops out of sight at once rather than hang in the air.
        const engine::Vector3 at = avatar->transform()->position();
        avatar->transform()->SetPosition({at.x, fallEnd(), at.z});
    }
    while (avatar->transform()->position().y > fallEnd()) co_await engine::NextFrame{};
    if (avatarMotion != nullptr) avatarMotion->Stop();
    // From here the height no longer matters, as the climb sets the position itself.
    GameEventDispatcher::OnTowerHeightChanged.RemoveListener(fallHandler_);
    fallHandler_ = 0;
    SetBool("Visible", false);
    co_await engine::WaitForSeconds(climbDelay);
    // Climbs start at least RESPAWN_INTERVAL apart: each fall reserves its start.
    const float now = engine::Time::time();
    // The reserved time is stored before waiting, so the next avatar queues behind it. With a last
    // start at 20, one arriving at 20.4 waits 0.6 and stores 21; another at 20.5 then waits 1.5
    // and stores 22.
    const float wait = lastRespawnTime + RESPAWN_INTERVAL - now;
    if (wait > 0) {
        lastRespawnTime = now + wait;
        co_await engine::WaitForSeconds(wait);
    } else {
        lastRespawnTime = now;
    }
    SetBool("Falling", false);
}

engine::Routine AvatarDefend::ClimbRoutine() {
    currentState = States::Climbing;
    if (avatar->flippable != nullptr)
        avatar->flippable->SetDirection(Flippable::FlipDirection::Right);
    SetBool("Visible", true);
    const Tower* tower = TheTower();
    const int32_t last = tower != nullptr ? tower->GetLastSectionIndex() : 0;
    // Without an animator the layer is -1, which skips every animator call below and makes the
    // climb take no time.
    const int climbLayer = animator != nullptr ? animator->GetLayerIndex("Climb") : -1;
    if (climbLayer >= 0) {
        animator->SetLayerWeight(climbLayer, 1);
        animator->Play(ClimbStateName(last), climbLayer);
    }
    // Gives the animator time to take up the state just played, since its length is read below and
    // sets how long the climb lasts.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (const DefendReferences* refs = References();
        refs != nullptr && refs->climbReference != nullptr)
        avatar->transform()->SetPosition(refs->climbReference->position());
    const float climbTime =
        climbLayer >= 0 ? animator->GetCurrentAnimatorStateInfo(climbLayer).length : 0;
    co_await engine::WaitForSeconds(climbTime);
    // Read while the climb layer still has its weight and written back after the weight drops to
    // 0, so losing the layer does not change where the climb ends. Without a final reference the
    // avatar stays where it is.
    const engine::Vector3 end =
        finalClimbRef != nullptr ? finalClimbRef->position() : avatar->transform()->position();
    if (climbLayer >= 0) animator->SetLayerWeight(climbLayer, 0);
    avatar->transform()->SetPosition(end);
    co_await engine::NextFrame{};
    if (climbLayer >= 0) animator->Play("Idle", climbLayer);
    // The weapon is rested but stays off; Reset turns it on once the avatar is back on its slot.
    SetWeaponEnabled(false, true);
}

// Without a motion component there is no walk: the wait is skipped and Reset puts the avatar on
// its slot at once.
engine::Routine AvatarDefend::RepositionRoutine() {
    currentState = States::Repositioning;
    if (animationMove != nullptr) animationMove->SetEnabled(true);
    if (avatarMotion != nullptr) {
        avatarMotion->Speed = runSpeed;
        avatarMotion->local = true;
        avatarMotion->MoveTo(engine::Vector3::zero());
    }
    const float x = avatar->transform()->localPosition().x;
    // The slot is at local zero, so -x points towards it: from x = 2 the avatar is given -2. At x
    // = 0 it keeps the direction set for the climb.
    if (x != 0 && avatar->flippable != nullptr) avatar->flippable->SetDirection(-x);
    while (avatarMotion != nullptr && avatarMotion->Moving()) co_await engine::NextFrame{};
    // Stamped before Reset makes the state Normal, so the protection already counts when the
    // avatar is back in play.
    lastRepositionTime = engine::Time::time();
    Reset();
    if (animationMove != nullptr) animationMove->SetEnabled(false);
    if (GameManager* manager = GameManager::Instance()) {
        manager->UpdateAvatarsZOrder();
        manager->UpdateAvatarsSoundState();
    }
    // Sent last, so listeners find the avatar on its slot, in the Normal state, with drawing order
    // and sound already updated.
    GameEventDispatcher::AvatarClimbed(avatar);
}
