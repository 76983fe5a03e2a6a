#pragma once

#include "defend/IShooter.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}

// A bird's weapon that fires fans of projectiles at the avatars; the bird's strategy pulls the
// trigger.
class ScatterWeapon : public engine::Component, public IShooter {
public:
    const engine::Template* BulletTemplate = nullptr;
    float BulletSpeed = 1;
    engine::Vector2 shootCooldownRange{3, 7};
    // Whole numbers of projectiles, the upper bound excluded.
    engine::Vector2 shootCountRange{2, 6};
    // Degrees between neighbours of a fan.
    float deltaAngle = 15;
    float cooldownTimer = 0;

    void Charge() override { cooldownTimer = 0; }
    void Shoot() override;
    void Shoot(engine::Vector2 /*direction*/, float /*magnitude*/) override { Shoot(); }
    bool CanShoot() override { return cooldownTimer <= 0; }
    bool InChargeOrCooldown() override { return cooldownTimer > 0; }
    void LookAt(engine::Vector3 position) override;

    GAME_DESIGN_PARAMS(ScatterWeapon, GD_FIELD(BulletSpeed, "ENEMIES", ""),
                       GD_FIELD(shootCooldownRange, "ENEMIES", ""),
                       GD_FIELD(shootCountRange, "ENEMIES", ""),
                       GD_FIELD(deltaAngle, "ENEMIES", ""));

protected:
    void Update() override;

private:
    void Volley();
};

// A bird's weapon that drops a projectile straight down.
class PooperWeapon : public engine::Component, public IShooter {
public:
    const engine::Template* bulletTemplate = nullptr;
    float bulletSpeed = 1;
    float shootCooldown = 2;
    float cooldownTimer = 0;
    engine::Ref<engine::Animator> animator;

    void Charge() override {}
    void Shoot() override;
    void Shoot(engine::Vector2 /*direction*/, float /*magnitude*/) override { Shoot(); }
    bool CanShoot() override { return cooldownTimer <= 0; }
    bool InChargeOrCooldown() override { return cooldownTimer > 0; }
    void LookAt(engine::Vector3 /*position*/) override {}

    GAME_DESIGN_PARAMS(PooperWeapon, GD_FIELD(bulletSpeed, "ENEMIES", ""),
                       GD_FIELD(shootCooldown, "ENEMIES", ""));

protected:
    void Start() override;
    void Update() override;
};
