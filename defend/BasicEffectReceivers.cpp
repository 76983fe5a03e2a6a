/*
 * Turns effects into damage, death or a bounce on the Life, IKillable or Bullet that each receiver
 * looks up in Awake or Start. The return values steer the dealers: true from TakeDamage is counted
 * as a kill, and true from DeathEffectReceiver's Die as a delivered death. For a projectile that
 * goes from bird to bird, Bounce counts the hits and the ReAim routine does the turning.
 */
#include "defend/BasicEffectReceivers.h"

#include "core/GameManager.h"
#include "defend/Bullet.h"
#include "defend/EffectDealersController.h"
#include "defend/Life.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

// ---- DamageEffectReceiver

void DamageEffectReceiver::Awake() { life = GetComponent<Life>(); }

bool DamageEffectReceiver::TakeDamage(float damage) {
    // With no Life the answer is false, which the damage dealer reads as a hit without a kill.
    return life != nullptr && life->DealDamage(damage);
}

// ---- DeathEffectReceiver

void DeathEffectReceiver::Awake() { life = GetComponentInParent<IKillable>(); }

bool DeathEffectReceiver::Die(bool killed) {
    // Asking first keeps a second hit on a dead object from being counted as another kill.
    if (life == nullptr || life->IsDead()) return false;
    return life->Die(killed);
}

// ---- BulletDestroyEffectReceiver

void BulletDestroyEffectReceiver::Awake() {
    // A bullet assigned beforehand is kept.
    if (bullet == nullptr) bullet = GetComponent<Bullet>();
}

void BulletDestroyEffectReceiver::DestroyBullet(bool quiet) {
    // The flag is turned round: a quiet destruction passes false to Die.
    if (bullet != nullptr) bullet->Die(!quiet);
}

// ---- MultitargetBulletDestroyEffectReceiver

void MultitargetBulletDestroyEffectReceiver::Start() {
    if (bullet == nullptr) bullet = GetComponent<Bullet>();
}

void MultitargetBulletDestroyEffectReceiver::DestroyBullet(bool quiet) {
    if (bullet != nullptr) bullet->Die(!quiet);
}

void MultitargetBulletDestroyEffectReceiver::Bounce(engine::GameObject* other) {
    if (bullet == nullptr) return;
    // The same object bounces a projectile once in a row.
    if (other == lastOtherGO.get()) return;
    // Remembered before anything else happens, so repeated contact with the same object uses up
    // just one hit.
    lastOtherGO = other;
    ++hitsCounter;
    // The counter already includes this hit. With maxHits at 3, the first and second hits turn the
    // projectile and the third ends it; with 1, the first hit does.
    if (maxHits > 0 && hitsCounter < maxHits)
        StartRoutine(ReAim(other));
    else
        bullet->Die(true);
    // Reached after the final hit as well, so the projectile's last contact also spawns an impact.
    if (impactTemplate != nullptr && other != nullptr) {
        engine::GameObject* impact = Pool::Instantiate(
            *impactTemplate, other->transform()->position(), bullet->transform()->rotation());
        if (auto* controller = bullet->GetComponent<EffectDealersController>())
            controller->LinkDealers(impact);
    }
}

// Picks the nearest bird in reach other than the one just hit, moves the projectile to the hit
// object's position, waits for the end of the frame and then turns the velocity towards the pick.
// With no bird in reach it stops early, leaving position and course alone.
engine::Routine
MultitargetBulletDestroyEffectReceiver::ReAim(engine::Ref<engine::GameObject> other) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || bullet == nullptr) co_return;
    const engine::Vector3 from = bullet->transform()->position();
    engine::Ref<engine::GameObject> best;
    float bestSqr = 0;
    for (const auto& bird : manager->birdsInGame) {
        if (bird == nullptr || bird == other) continue;
        const float sqr = (bird->transform()->position() - from).sqrMagnitude();
        // Squares are compared to spare a square root: with a radius of 3, a bird 2.5 away gives
        // 6.25 against 9 and qualifies, while one exactly 3 away does not.
        if (sqr >= radio * radio) continue;
        if (best == nullptr || sqr < bestSqr) {
            best = bird;
            bestSqr = sqr;
        }
    }
    if (best == nullptr) co_return;
    if (other != nullptr) bullet->transform()->SetPosition(other->transform()->position());
    co_await engine::EndOfFrame{};
    // The bird or the projectile may have gone during the wait, so both are tested again.
    if (best == nullptr || bullet == nullptr || bullet->rb == nullptr) co_return;
    const float speed = bullet->rb->velocity().magnitude();
    // Uses the positions after the wait, since the projectile was moved and the bird may have
    // flown on. Scaling the unit direction by the old speed changes only the heading.
    const engine::Vector3 aim = best->transform()->position() - bullet->transform()->position();
    bullet->rb->SetVelocity(aim.normalized() * speed);
}

void MultitargetBulletDestroyEffectReceiver::PoolOnDestroy() {
    // The pool hands the same projectile out again; without this reset its next flight would start
    // with hits already used and could ignore its first contact.
    hitsCounter = 0;
    lastOtherGO = nullptr;
    PooledReceiver::PoolOnDestroy();
}

// ---- DeathByAnyEffectReceiver

void DeathByAnyEffectReceiver::Start() { life = GetComponent<IKillable>(); }

// Answers as a kill without asking whether the object was alive.
void DeathByAnyEffectReceiver::DieKilled() {
    if (life != nullptr) life->Die(true);
}

bool DeathByAnyEffectReceiver::TakeDamage(float /*damage*/) {
    DieKilled();
    // True even when no IKillable was found, so the damage dealer adds a kill for each hit taken.
    return true;
}

bool DeathByAnyEffectReceiver::Burn(bool& killed, FireEffectDealer* /*dealer*/) {
    killed = true;
    DieKilled();
    return true;
}

bool DeathByAnyEffectReceiver::Freeze(float /*amount*/, bool& killed) {
    killed = true;
    DieKilled();
    return true;
}

bool DeathByAnyEffectReceiver::Freeze(float amount, bool& killed, EffectDealer* /*dealer*/) {
    // The dealer makes no difference here, so both forms share one answer.
    return Freeze(amount, killed);
}

bool DeathByAnyEffectReceiver::ReceiveOtherEffectDealer(EffectDealer* /*dealer*/) {
    DieKilled();
    return true;
}

// The crow leaves no vortex here.
bool DeathByAnyEffectReceiver::Die(bool killed, std::optional<engine::WorldSprite>& sprite) {
    sprite.reset();
    if (life != nullptr) life->Die(killed);
    // False even when the object has just died, unlike the answers to damage, fire and freeze.
    return false;
}
