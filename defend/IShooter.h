#pragma once

#include "engine/Math.h"

// Whatever shoots: the avatars' weapons and the birds' weapons alike.
class IShooter {
public:
    virtual ~IShooter() = default;
    virtual void Charge() = 0;
    // Straight up at full strength.
    virtual void Shoot() = 0;
    // `magnitude` is the swipe's strength, a fraction of the screen height.
    virtual void Shoot(engine::Vector2 direction, float magnitude) = 0;
    virtual bool CanShoot() = 0;
    virtual bool InChargeOrCooldown() = 0;
    virtual void LookAt(engine::Vector3 position) = 0;
};

// What a shooter can launch with a velocity.
class IShooteable {
public:
    virtual ~IShooteable() = default;
    virtual void Shoot(engine::Vector3 velocity) = 0;
};
