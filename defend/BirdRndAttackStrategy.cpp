/*
 * Moves a bird between roaming, diving at an avatar and escaping, by activating one move objective
 * or another. Update rolls for a dive, Attack starts it, and the capture event, heard by each
 * enabled bird, either sends the catcher off or calls the others back. The time of the last attack
 * is shared by all birds of this kind, so one bird's dive or catch holds back the rolls of the
 * rest. The pool calls reset the flags before a bird is used again.
 */
#include "defend/BirdRndAttackStrategy.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/ScreenAutoKill.h"
#include "defend/EnemiesFlightArea.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void BirdRndAttackStrategy::Awake() { capturer = GetComponentInChildren<AvatarCapturer>(true); }

// The capturer stays off while the bird roams, so that it catches only in a dive or after
// KeepMoving; Attack and KeepMoving switch it on.
void BirdRndAttackStrategy::OnEnable() {
    GameEventDispatcher::OnAvatarCaptured.Add(this, &BirdRndAttackStrategy::OnAvatarCaptured);
    if (capturer != nullptr) capturer->SetEnabled(false);
}

void BirdRndAttackStrategy::OnDisable() {
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &BirdRndAttackStrategy::OnAvatarCaptured);
}

void BirdRndAttackStrategy::Start() {
    SetAnimatorFloat("VisualSpeed", visualSpeed);
    enemiesFlighArea = EnemiesFlightArea::Instance();
}

// Clears what the last life left behind. The shared attack time is left alone, since it belongs to
// the other birds too.
void BirdRndAttackStrategy::PoolAwake(bool /*firstTime*/) {
    attacking = false;
    aborted = false;
    timer = 0;
}

void BirdRndAttackStrategy::PoolStart(bool /*firstTime*/) {
    // A bird sent into a dive as it was spawned keeps to it.
    if (attacking) return;
    // Fixed here for the whole life: a later change of level or zone alters the cooldown test, but
    // not this bird's chance.
    usingAttackProbability = AttackProbabilityNow();
    if (enemiesFlighArea == nullptr) enemiesFlighArea = EnemiesFlightArea::Instance();
    RoamToNextPoint();
    if (flyAreaObjective != nullptr) flyAreaObjective->Activate(-1);
}

// Level 1 gives the initial value and each further level adds one increment: with the defaults,
// level 3 gives 1 + 0.1 * 2 = 1.2. Without a manager the level counts as 1.
float BirdRndAttackStrategy::Aggressiveness() const {
    const GameManager* manager = GameManager::Instance();
    const int32_t level = manager != nullptr ? manager->DifficultyLevel() : 1;
    return initialAggressiveness + aggressivenessIncrement * static_cast<float>(level - 1);
}

bool BirdRndAttackStrategy::InWaveZone() {
    const LevelController* levels = LevelController::Instance();
    return levels != nullptr && levels->GetLevelZone() == LevelController::Zone::Wave;
}

// With the defaults at level 3 in a wave zone: 0.2 * 1.2 * 1.5 = 0.36 per roll.
float BirdRndAttackStrategy::AttackProbabilityNow() const {
    return attackProbability * Aggressiveness() * (InWaveZone() ? waveAtkProbMultiplier : 1.0f);
}

// A multiplier of zero or less would break the division, so it counts as 1 here. With the defaults
// the wait is 1 second, or about 0.67 in a wave zone. Before the first attack the shared time is
// the lowest float, so the test passes.
bool BirdRndAttackStrategy::CooldownOver() const {
    const float m = waveAtkProbMultiplier > 0 && InWaveZone() ? waveAtkProbMultiplier : 1.0f;
    return engine::Time::time() - lastAttackTime > attackCooldown / m;
}

// Hands itself over as the arrival callback, so each point reached picks the next. A dive ends the
// chain here.
void BirdRndAttackStrategy::RoamToNextPoint() {
    if (attacking || flyAreaObjective == nullptr || enemiesFlighArea == nullptr) return;
    flyAreaObjective->SetTargetPosition(enemiesFlighArea->GetRndAreaPosition(random),
                                        [this] { RoamToNextPoint(); });
}

void BirdRndAttackStrategy::Update() {
    if (aborted || !enabledAttack || attacking) return;
    // The shared cooldown first: it runs most of the time in a crowd, and reads nothing of the
    // capturer, a cache miss a bird.
    if (!CooldownOver()) return;
    if (capturer != nullptr && capturer->GetAvatar() != nullptr) return;
    timer += engine::Time::deltaTime();
    if (timer < 1) return;
    // The timer gathers only in frames that pass the tests above, so a roll needs a full second of
    // free time, not just a second since the last one.
    timer = 0;
    if (random.NextDouble() <= usingAttackProbability) Attack();
}

// Without an avatar it returns before the shared time or the attack flag is touched, so a failed
// try costs the other birds nothing.
bool BirdRndAttackStrategy::Attack() {
    targetAvatar = GetRandomAvatar();
    if (targetAvatar == nullptr) return false;
    lastAttackTime = engine::Time::time();
    attacking = true;
    const engine::Vector3 offset =
        capturer != nullptr ? capturer->captureOffset : engine::Vector3::zero();
    if (avatarCaptureObjective != nullptr) {
        // The offset is taken off so that the capture point, not the bird's origin, arrives at the
        // avatar. The position is read once, at the start of the dive.
        avatarCaptureObjective->SetTargetPosition(targetAvatar->transform()->position() - offset,
                                                  nullptr);
        avatarCaptureObjective->Activate(-1);
    }
    if (capturer != nullptr) capturer->SetEnabled(true);
    GameEventDispatcher::EnemyAttacking(targetAvatar.get(), gameObject());
    return true;
}

void BirdRndAttackStrategy::OnAvatarCaptured(Avatar* /*avatar*/, engine::GameObject* bird) {
    if (bird == gameObject()) {
        attacking = false;
        if (auto* autoKill = GetComponent<ScreenAutoKill>()) autoKill->SetEnabled(true);
        if (escapeObjective != nullptr) escapeObjective->Activate(-1);
        // Set again at the catch, so the cooldown for all birds counts from here and not from the
        // start of the dive.
        lastAttackTime = engine::Time::time();
        return;
    }
    // Another bird was quicker: every diving bird that carries nothing breaks off.
    if (capturer != nullptr && capturer->GetAvatar() != nullptr) return;
    if (flyAreaObjective != nullptr) flyAreaObjective->Activate(-1);
    targetAvatar.Reset();
    attacking = false;
    if (capturer != nullptr) capturer->SetEnabled(false);
}

void BirdRndAttackStrategy::Abort() {
    SetAnimatorFloat("VisualSpeed", visualSpeed * 1.2f);
    attacking = false;
    // Stays set until PoolAwake, and keeps Update from rolling for another dive.
    aborted = true;
    // A bird carrying an avatar keeps escaping with it.
    if (capturer == nullptr || capturer->GetAvatar() == nullptr) {
        if (flyAwayObjective != nullptr) flyAwayObjective->Activate(-1);
        if (capturer != nullptr) capturer->SetEnabled(false);
    }
    PrepareForAbort();
}

void BirdRndAttackStrategy::KeepMoving() {
    if (capturer != nullptr) capturer->SetEnabled(true);
    if (flyAreaObjective != nullptr) flyAreaObjective->Activate(-1);
    StartRoutine(KeepMovingRoutine());
}

engine::Routine BirdRndAttackStrategy::KeepMovingRoutine() {
    co_await engine::WaitForSeconds(returnFlyTime);
    // Set before the escape begins, so that an avatar still held by then is marked to be killed.
    if (capturer != nullptr) capturer->killCapturedAvatar = true;
    if (auto* autoKill = GetComponent<ScreenAutoKill>()) autoKill->SetEnabled(true);
    if (escapeObjective != nullptr) escapeObjective->Activate(1);
}
