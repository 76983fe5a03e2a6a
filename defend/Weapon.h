#pragma once

#include <functional>
#include <vector>

#include "defend/EffectReceivers.h"
#include "defend/IShooter.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}

// An avatar's weapon: it charges while a finger holds the avatar and fires one pooled projectile
// when the finger lifts, faster for a longer swipe. A small stamina empties with each shot and
// refills over time; once it runs out the weapon is blocked for a while and a shot attempt only
// makes the avatar hop tiredly.
//
// The swipe thresholds are on the strength's own scale, a fraction of the screen height.
class Flippable;

class Weapon : public engine::Component, public IShooter, public IFatigueReceiver {
public:
    // The avatar's facing, turned towards where it shoots; found at the first frame.
    engine::Ref<Flippable> flippable;
    // A twentieth of the screen height fires at the least speed, three tenths at the full one.
    float minSwipeDistance = 0.05f;
    float maxSwipeDistance = 0.3f;
    float minBulletVelocity = 5;
    // Added to the least speed at the full strength.
    float maxBulletVelocity = 15;
    // Muzzle: where projectiles appear; the weapon's own object without one.
    engine::Ref<engine::Transform> bulletSpawn;
    const engine::Template* tiredShootFX = nullptr;
    const engine::Template* cooldownEndFX = nullptr;
    const engine::Template* bulletTemplate = nullptr;
    float shootCoolCost = 1;
    float shootCoolRegen = 1;
    float shootCoolMax = 3;
    float shootCoolWait = 2;
    // Extra speed fraction after a completed charge.
    float additionalForCharge = 0.3f;
    engine::Ref<engine::Animator> animator;
    // Seconds of block left; above 0 the weapon is blocked.
    float cooldownWaiting = 0;
    // Stamina.
    float cooldownCount = 3;
    bool chargeCompleted = false;
    bool inCharge = false;
    // Raised when a blocked weapon is fired.
    engine::Event<Weapon*> onAvTired;

    // The touch input's entry: Charge when a finger picks the avatar, Shoot when it lifts.
    void Charge() override;
    void Shoot() override { Shoot({0, 1}, 1); }
    void Shoot(engine::Vector2 direction, float magnitude) override;
    // A blocked weapon can still be picked.
    bool CanShoot() override { return enabled(); }
    bool InChargeOrCooldown() override { return inCharge || Blocked(); }
    void LookAt(engine::Vector3 position) override;
    bool Blocked() const { return cooldownWaiting > 0; }

    // The end of the avatar's charge animation.
    void OnChargeCompleted() { chargeCompleted = true; }
    // Empties the weapon whatever the amount.
    void TakeFatigue(float amount) override;
    void FullRest();

    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
    // The stamina step.
    void Update() override;

    GAME_DESIGN_PARAMS(Weapon, GD_FIELD(minSwipeDistance, "DEFEND", ""),
                       GD_FIELD(maxSwipeDistance, "DEFEND", ""),
                       GD_FIELD(minBulletVelocity, "DEFEND", ""),
                       GD_FIELD(maxBulletVelocity, "DEFEND", ""),
                       GD_FIELD(shootCoolCost, "DEFEND", ""),
                       GD_FIELD(shootCoolRegen, "DEFEND", ""), GD_FIELD(shootCoolMax, "DEFEND", ""),
                       GD_FIELD(shootCoolWait, "DEFEND", ""),
                       GD_FIELD(additionalForCharge, "DEFEND", ""));

    // The speed a swipe of that strength gives, before the charge bonus. Equal thresholds give
    // the least speed.
    float BulletSpeed(float magnitude) const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    virtual void FirstFrame();
    // False when the swipe was too short to fire anything.
    virtual bool SpawnBullet(engine::Vector2 direction, float magnitude);

private:
    void SetShootLayerWeight(float weight);
    void SetBool(const engine::Animator::Name& name, bool value);
    void SetTrigger(const engine::Animator::Name& name);
    engine::Vector3 Muzzle() const;
};

// A weapon that fires a different projectile after every shot, with the swipe values of the
// avatar whose weapon fires it.
class RandomWeapon : public Weapon {
public:
    float defaultMinSwipeDistance = 0.05f;
    float defaultMaxSwipeDistance = 0.3f;
    float defaultMinBulletVelocity = 5;
    float defaultMaxBulletVelocity = 15;
    std::vector<const engine::Template*> bulletTemplates;

    // The swipe values of the first avatar, in the avatar table's order, whose weapon fires
    // `bullet`; false when none does. Installed by the avatar weapon table.
    struct SwipeValues {
        float minSwipeDistance, maxSwipeDistance, minBulletVelocity, maxBulletVelocity;
    };
    static inline std::function<bool(const engine::Template* bullet, SwipeValues& out)>
        avatarWeaponOf;

    void ConfigWeapon();

    GAME_DESIGN_PARAMS(RandomWeapon, GD_FIELD(defaultMinSwipeDistance, "DEFEND", ""),
                       GD_FIELD(defaultMaxSwipeDistance, "DEFEND", ""),
                       GD_FIELD(defaultMinBulletVelocity, "DEFEND", ""),
                       GD_FIELD(defaultMaxBulletVelocity, "DEFEND", ""));

protected:
    void FirstFrame() override;
    bool SpawnBullet(engine::Vector2 direction, float magnitude) override;
};
