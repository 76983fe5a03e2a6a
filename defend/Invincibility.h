#pragma once

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

// Makes its object immune to every effect dealer while set.
class Invincibility : public engine::Component {
public:
    bool Invincible = false;

    Invincibility() { ++alive_; }
    ~Invincibility() override { --alive_; }

    virtual bool IsInvincible() { return enabled() && Invincible; }
    // Any invincibility component on the object itself (not its children or parents) says so.
    static bool IsInvincible(const engine::GameObject* target);

private:
    // Invincibility components in existence, wherever they are: with none, no target can be
    // invincible, and the hits of a crowd of projectiles need not look through its components.
    static inline int32_t alive_ = 0;
};

// Vulnerable only within a band of world depth; outside it the collider is switched off too, so
// the object can be neither hit nor touched.
class InvincibilityZRange : public Invincibility {
public:
    engine::Ref<engine::Collider> myCollider;
    // Inclusive: a depth exactly at a bound is vulnerable.
    engine::Vector2 vulnerabilityZRange{-1, 1};

    bool IsInvincible() override;

    GAME_DESIGN_PARAMS(InvincibilityZRange, GD_FIELD(vulnerabilityZRange, "ENEMIES", ""));

protected:
    void Start() override;
    void LateUpdate() override;
};
