#pragma once

#include "defend/EffectDealer.h"
#include "services/GameDesignParam.h"

// Damage to every enabled damage receiver of the touched object; counts the kills on the chain.
class DamageEffectDealer : public EffectDealer {
public:
    static constexpr int32_t PHOTO_THRESHOLD = 1;
    float damage = 1;

    bool DealEffect(engine::GameObject* target) override;

    GAME_DESIGN_PARAMS(DamageEffectDealer, GD_FIELD(damage, "DEFEND", ""));
};

// Instant death; with `kill` the death counts on the chain.
class DeathEffectDealer : public EffectDealer {
public:
    bool kill = true;

    bool DealEffect(engine::GameObject* target) override;
};

// Empties an avatar's weapon and blocks it.
class FatigueEffectDealer : public EffectDealer {
public:
    float fatigueAmount = 1;

    bool DealEffect(engine::GameObject* target) override;

    GAME_DESIGN_PARAMS(FatigueEffectDealer, GD_FIELD(fatigueAmount, "DEFEND", ""));
};

// Kills the projectile that touches it; a quiet destruction spawns none of its death effects.
class BulletDestroyEffectDealer : public EffectDealer {
public:
    bool quietDestroy = false;

    bool DealEffect(engine::GameObject* target) override;
};

// Bounces the projectile that touches it, or kills it, by the projectile's bounce mode.
class BounceBulletDestroyEffectDealer : public BulletDestroyEffectDealer {
public:
    bool DealEffect(engine::GameObject* target) override;
};
