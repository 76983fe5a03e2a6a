/*
 * Applies effects to a touched object: each dealer collects the target's enabled receivers for its
 * kind of effect, calls them in turn and returns whether the effect was delivered. The damage and
 * death dealers also add kills to the object returned by Chain(), whose count can already include
 * earlier dealings. That running count decides when kill labels and the multi-kill event appear.
 */
#include "defend/BasicEffectDealers.h"

#include "core/GameEventDispatcher.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/DefendTrace.h"
#include "defend/EffectReceivers.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SmallVector.h"

namespace {

// A hit finds a few receivers on its target.
template <class T>
using Receivers = engine::SmallVector<T*, 4>;

engine::GameObject* ObjectOf(IEffectReceiver* receiver) {
    // The receiver interface gives no access to the object, so this casts across to the component
    // side; a receiver that is no component yields null.
    auto* c = dynamic_cast<engine::Component*>(receiver);
    return c != nullptr ? c->gameObject() : nullptr;
}

} // namespace

bool DamageEffectDealer::DealEffect(engine::GameObject* target) {
    Receivers<IDamageReceiver> receivers;
    EnabledReceivers(*target, receivers);
    auto& chain = Chain();
    bool killed = false;
    for (auto* r : receivers) {
        // True from TakeDamage means that the hit killed, not that it landed. A hit that is
        // survived still counts as delivered, since the result below depends only on whether
        // receivers were found.
        if (!r->TakeDamage(damage)) continue;
        killed = true;
        ++chain.kills;
        // The first kill of a chain gets no label. If the chain starts at 0 and two receivers die
        // here, only the second is labelled.
        if (chain.kills > 1 && dealersController() != nullptr)
            dealersController()->MakeKillLabel(ObjectOf(r));
    }
    // A hit on a part of a bird (a tail section) is a hit on the bird.
    if (const auto* bird = target->GetComponentInParent<BirdLife>(); bird && !receivers.empty()) {
        // Traced after the loop, so the chain passed on already includes the kills of this hit.
        DefendTrace::BirdHit(bird->gameObject(), damage, chain);
        if (killed) DefendTrace::BirdKilled(bird->gameObject(), chain);
    }
    if (killed && !effectName.empty()) DefendTrace::EffectKill(effectName.c_str(), chain);
    // After every dealing of a chain that holds two kills or more, also one that killed nobody.
    if (chain.kills > PHOTO_THRESHOLD) GameEventDispatcher::MultiKill(chain.kills);
    return !receivers.empty();
}

bool DeathEffectDealer::DealEffect(engine::GameObject* target) {
    Receivers<IDeathReceiver> receivers;
    EnabledReceivers(*target, receivers);
    auto& chain = Chain();
    bool delivered = false;
    for (auto* r : receivers) {
        // A receiver that refuses, for example because its object is already dead, adds neither a
        // delivery nor a kill.
        if (!r->Die(kill)) continue;
        delivered = true;
        // Without the kill flag the death is delivered but stays out of the chain's count and the
        // trace.
        if (!kill) continue;
        ++chain.kills;
        if (const auto* bird = target->GetComponentInParent<BirdLife>())
            DefendTrace::BirdKilled(bird->gameObject(), chain);
    }
    return delivered;
}

bool FatigueEffectDealer::DealEffect(engine::GameObject* target) {
    Receivers<IFatigueReceiver> receivers;
    EnabledReceivers(*target, receivers);
    for (auto* r : receivers) r->TakeFatigue(fatigueAmount);
    return !receivers.empty();
}

bool BulletDestroyEffectDealer::DealEffect(engine::GameObject* target) {
    Receivers<IBulletDestroyReceiver> receivers;
    EnabledReceivers(*target, receivers);
    for (auto* r : receivers) r->DestroyBullet(quietDestroy);
    return !receivers.empty();
}

// Chooses between bouncing and destroying the projectile. The fromAnywhere mode bounces, fromTop
// depends on how the two colliders overlap, and another mode or a missing collider leads to
// destruction.
bool BounceBulletDestroyEffectDealer::DealEffect(engine::GameObject* target) {
    auto* bullet = target->GetComponent<Bullet>();
    if (bullet == nullptr) return false;
    bool bounce = bullet->bulletBounce == Bullet::BulletBounce::fromAnywhere;
    if (bullet->bulletBounce == Bullet::BulletBounce::fromTop) {
        auto* own = GetComponent<engine::Collider>();
        auto* theirs = bullet->bulletCollider.get();
        if (own != nullptr && theirs != nullptr) {
            const engine::Bounds a = own->bounds();
            const engine::Bounds b = theirs->bounds();
            // These are the corners of the box where the two bounds overlap. An overlap 0.6 wide
            // and 0.2 high, with the projectile's centre above this one's, bounces; one 0.2 wide
            // and 0.6 high is a side hit and destroys. Equal width and height count as a bounce.
            const engine::Vector3 lo = engine::Vector3::Max(a.min(), b.min());
            const engine::Vector3 hi = engine::Vector3::Min(a.max(), b.max());
            // Coming down on the top bounces; a hit on the side or from below destroys.
            bounce = hi.x - lo.x >= hi.y - lo.y && b.center.y >= a.center.y;
        }
    }
    // Naming the base class avoids calling this override again, and quietDestroy applies as usual.
    if (!bounce) return BulletDestroyEffectDealer::DealEffect(target);
    Receivers<IBulletDestroyReceiver> receivers;
    EnabledReceivers(*target, receivers);
    // Passes this dealer's object, by which a receiver can tell a new surface from the one it last
    // bounced off.
    for (auto* r : receivers) r->Bounce(gameObject());
    // A bounce is never a delivery.
    return false;
}
