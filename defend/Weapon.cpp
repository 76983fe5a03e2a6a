/*
 * Turns a charge and its release into one pooled projectile and keeps the stamina that limits
 * firing. Charge arms the weapon, Shoot disarms it and either plays the tired hop or goes through
 * the virtual SpawnBullet, and only a projectile that really left costs stamina. Update refills
 * the stamina each frame and counts down the block that begins when it runs out. The random
 * variant hooks the first frame and SpawnBullet to swap the projectile and its swipe values
 * between shots.
 */
#include "defend/Weapon.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "defend/DefendTrace.h"
#include "defend/EffectDealersController.h"
#include "defend/Flippable.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace {
// Written every frame: their ids are worked out once.
constexpr engine::Animator::Name CHARGE{"Charge"};
constexpr engine::Animator::Name COOLDOWN{"Cooldown"};
constexpr engine::Animator::Name HOP{"Hop"};
constexpr engine::Animator::Name SHOOT{"Shoot"};
} // namespace

void Weapon::Start() { FirstFrame(); }

// Begins with full stamina and no block, whatever the fields held before. A facing that is already
// set is kept.
void Weapon::FirstFrame() {
    if (flippable == nullptr) flippable = GetComponentInChildren<Flippable>();
    cooldownWaiting = 0;
    cooldownCount = shootCoolMax;
}

// The weapon's own object and its children are searched before its parents, and an animator once
// found is kept for later enables.
void Weapon::OnEnable() {
    if (animator == nullptr) animator = GetComponentInChildren<engine::Animator>();
    if (animator == nullptr) animator = GetComponentInParent<engine::Animator>();
    SetShootLayerWeight(1);
}

void Weapon::OnDisable() { SetShootLayerWeight(0); }

void Weapon::SetShootLayerWeight(float weight) {
    if (animator == nullptr) return;
    // A negative index means the animator has no such layer, so its weights stay untouched.
    const int layer = animator->GetLayerIndex("Shoot");
    if (layer >= 0) animator->SetLayerWeight(layer, weight);
}

void Weapon::SetBool(const engine::Animator::Name& name, bool value) {
    if (animator != nullptr) animator->SetBool(name, value);
}

void Weapon::SetTrigger(const engine::Animator::Name& name) {
    if (animator != nullptr) animator->SetTrigger(name);
}

engine::Vector3 Weapon::Muzzle() const {
    return (bulletSpawn != nullptr ? bulletSpawn.get() : transform())->position();
}

void Weapon::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "OnChargeCompleted") OnChargeCompleted();
}

void Weapon::Charge() {
    chargeCompleted = false;
    // Set even while blocked: Shoot ignores a release without a charge, so the tired hop depends
    // on this flag. Only the charge animation is held back.
    inCharge = true;
    if (!Blocked()) SetBool(CHARGE, true);
}

void Weapon::Shoot(engine::Vector2 direction, float magnitude) {
    // The flag is read and then cleared before any early return, so a disabled or blocked weapon
    // is never left charging.
    const bool wasCharging = inCharge;
    inCharge = false;
    SetBool(CHARGE, false);
    if (!wasCharging || !enabled()) return;
    if (Blocked()) {
        SetTrigger(HOP);
        if (tiredShootFX != nullptr)
            Pool::Instantiate(*tiredShootFX, transform()->position(),
                              engine::Quaternion::identity());
        engine::Audio::PostEvent("sfx_char_tired_shoot", gameObject());
        onAvTired.Raise(this);
        return;
    }
    // A random weapon draws its next projectile as it fires this one.
    const engine::Template* fired = bulletTemplate;
    // A swipe too short costs no stamina.
    if (!SpawnBullet(direction, magnitude)) return;
    SetTrigger(SHOOT);
    // With the default cost of 1 and a regeneration of 1 per second, shots 0.3 seconds apart from
    // a full 3 leave 2, 1.3, 0.6 and then -0.1, so the fourth one starts the block.
    cooldownCount -= shootCoolCost;
    if (cooldownCount <= 0) {
        SetBool(COOLDOWN, true);
        cooldownWaiting = shootCoolWait;
    }
    DefendTrace::Shot(*this, fired);
    GameEventDispatcher::Shoot(this);
}

float Weapon::BulletSpeed(float magnitude) const {
    const float range = maxSwipeDistance - minSwipeDistance;
    if (range <= 0) return minBulletVelocity;
    const float clamped = std::min(magnitude, maxSwipeDistance);
    return minBulletVelocity + maxBulletVelocity * (clamped - minSwipeDistance) / range;
}

bool Weapon::SpawnBullet(engine::Vector2 direction, float magnitude) {
    // A swipe of exactly the minimum fires.
    if (minSwipeDistance > magnitude || bulletTemplate == nullptr) return false;
    engine::GameObject* bullet =
        Pool::Instantiate(*bulletTemplate, Muzzle(), engine::Quaternion::identity());
    if (bullet == nullptr) return false;
    const float c = chargeCompleted ? additionalForCharge : 0;
    // A completed charge turns 12.5 into 16.25 with the default 0.3. The direction is not
    // normalised here, so its length scales the velocity too.
    const float speed = BulletSpeed(magnitude) * (1 + c);
    const engine::Vector3 velocity{direction.x * speed, direction.y * speed, 0};
    if (auto* shooteable = bullet->GetComponent<IShooteable>()) shooteable->Shoot(velocity);
    if (auto* controller = bullet->GetComponent<EffectDealersController>())
        controller->effectChain->origin = gameObject();
    // The velocity serves as an offset from the avatar; only the sign of its horizontal part
    // matters.
    LookAt(transform()->position() + velocity);
    return true;
}

void Weapon::LookAt(engine::Vector3 position) {
    if (flippable == nullptr) return;
    // Straight above or below leaves the facing as it is.
    const float dx = position.x - transform()->position().x;
    if (dx != 0) flippable->SetDirection(dx < 0 ? -1.0f : 1.0f);
}

// Starts a full block at once and drops a charge in progress, so the finger's later release does
// nothing.
void Weapon::TakeFatigue(float /*amount*/) {
    cooldownCount = 0;
    inCharge = false;
    SetBool(CHARGE, false);
    SetBool(COOLDOWN, true);
    cooldownWaiting = shootCoolWait;
}

void Weapon::FullRest() {
    cooldownWaiting = 0;
    cooldownCount = shootCoolMax;
    SetBool(COOLDOWN, false);
}

void Weapon::Update() {
    const float dt = engine::Time::deltaTime();
    if (Blocked()) {
        cooldownWaiting -= dt;
        // The block ends here with full stamina, and because Blocked is asked again below, the
        // cooldown animation can end in the same frame.
        if (cooldownWaiting < 0) {
            cooldownWaiting = 0;
            cooldownCount = shootCoolMax;
            if (cooldownEndFX != nullptr)
                Pool::Instantiate(*cooldownEndFX, transform()->position(),
                                  engine::Quaternion::identity());
        }
    }
    if (animator != nullptr && animator->isInitialized() && !Blocked()) SetBool(COOLDOWN, false);
    // Also during the block, which ends with a full refill whatever was regained.
    cooldownCount = std::min(shootCoolMax, cooldownCount + shootCoolRegen * dt);
}

// ---- RandomWeapon

void RandomWeapon::FirstFrame() {
    Weapon::FirstFrame();
    ConfigWeapon();
}

void RandomWeapon::ConfigWeapon() {
    if (bulletTemplates.empty()) return;
    const int count = static_cast<int>(bulletTemplates.size());
    bulletTemplate = bulletTemplates[static_cast<size_t>(engine::Random::Range(0, count))];
    // Each draw starts from the defaults, so nothing carries over from the previous projectile
    // when no avatar fires the new one.
    SwipeValues values{defaultMinSwipeDistance, defaultMaxSwipeDistance, defaultMinBulletVelocity,
                       defaultMaxBulletVelocity};
    if (avatarWeaponOf) {
        SwipeValues found{};
        if (avatarWeaponOf(bulletTemplate, found)) values = found;
    }
    minSwipeDistance = values.minSwipeDistance;
    maxSwipeDistance = values.maxSwipeDistance;
    minBulletVelocity = values.minBulletVelocity;
    maxBulletVelocity = values.maxBulletVelocity;
}

// Even a swipe too short draws the next projectile.
bool RandomWeapon::SpawnBullet(engine::Vector2 direction, float magnitude) {
    // The base must fire first: drawing earlier would replace both the projectile and the
    // thresholds this swipe is measured against.
    const bool fired = Weapon::SpawnBullet(direction, magnitude);
    ConfigWeapon();
    return fired;
}
