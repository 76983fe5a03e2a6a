/*
 * Keeps the running hit chain together with lifetime and per-run tallies of hits and misses. Hit()
 * and Miss() are the two entry points that count; each updates the numbers first and then tells
 * audio and listeners. A dying bullet reaches Miss() through EvaluateDeathBullet(), unless
 * IgnoreMiss() recorded its id beforehand. Update() ends a chain silently when the timer runs out.
 */
#include "defend/ComboController.h"

#include "core/GameEventDispatcher.h"
#include "defend/Bullet.h"
#include "defend/DefendState.h"
#include "defend/RoundTrace.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void ComboController::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    GameEventDispatcher::OnStateChanged.Add(this, &ComboController::HandleStateChanged);
    GameEventDispatcher::OnGameOver.Add(this, &ComboController::Reset);
    GameEventDispatcher::OnBulletDeath.Add(this, &ComboController::HandleBulletDeath);
}

void ComboController::OnDestroy() {
    if (!IsDuplicate()) {
        GameEventDispatcher::OnStateChanged.Remove(this, &ComboController::HandleStateChanged);
        GameEventDispatcher::OnGameOver.Remove(this, &ComboController::Reset);
        GameEventDispatcher::OnBulletDeath.Remove(this, &ComboController::HandleBulletDeath);
    }
    Singleton::OnDestroy();
}

void ComboController::Hit() {
    ++combo;
    ++hits;
    ++partialHits;
    timer = resetTime;
    // The parameter is set before the event is posted, so the hit sound plays with the new chain
    // length.
    engine::Audio::SetRTPCValue("hit_chain", static_cast<float>(combo));
    engine::Audio::PostEvent("sfx_misc_hit", gameObject());
    RoundTrace::Combo(combo);
    GameEventDispatcher::ComboHit(combo);
}

void ComboController::Miss() {
    timer = 0;
    combo = 0;
    ++misses;
    ++partialMisses;
    engine::Audio::PostEvent("sfx_misc_miss", gameObject());
    GameEventDispatcher::ComboMiss(combo);
}

// Only the reset timer stops outside the defend phase proper: the tutorial's combo never ends
// by time.
void ComboController::Update() {
    if (timer <= 0) return;
    timer -= engine::Time::deltaTime();
    // Running out of time clears the chain without counting a miss or raising ComboMiss.
    if (timer > 0) return;
    timer = 0;
    combo = 0;
}

// Must run before HandleBulletDeath() for the same bullet, because that handler erases the id that
// excuses it.
void ComboController::EvaluateDeathBullet(Bullet* bullet) {
    if (bullet == nullptr || !bullet->IsComboLossBullet()) return;
    if (ignoreMiss.contains(bullet->gameObject()->GetInstanceID())) return;
    Miss();
}

void ComboController::IgnoreMiss(const engine::Object* object) {
    if (object != nullptr) ignoreMiss.insert(object->GetInstanceID());
}

void ComboController::HandleBulletDeath(engine::GameObject* bullet) {
    if (bullet != nullptr) ignoreMiss.erase(bullet->GetInstanceID());
}

// Leaves hits and misses alone, so GetHitRatio() spans several runs while PartialHitRatio() starts
// afresh.
void ComboController::Reset() {
    timer = 0;
    combo = 0;
    partialHits = 0;
    partialMisses = 0;
    ignoreMiss.clear();
}

void ComboController::HandleStateChanged(GameState* /*previous*/, GameState* current) {
    SetEnabled(dynamic_cast<DefendState*>(current) != nullptr);
}

float ComboController::GetHitRatio() const {
    const int32_t all = hits + misses;
    // 3 hits and 1 miss give 0.75; with nothing counted the result is 0 instead of a division by
    // zero.
    return all == 0 ? 0 : static_cast<float>(hits) / static_cast<float>(all);
}

float ComboController::PartialHitRatio() const {
    const int32_t all = partialHits + partialMisses;
    return all == 0 ? 0 : static_cast<float>(partialHits) / static_cast<float>(all);
}
