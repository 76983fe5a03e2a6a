#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// What a teleporter can send elsewhere.
class ITeleport {
public:
    virtual ~ITeleport() = default;
    virtual void TeleportToPosition(engine::Vector3 pos) = 0;
};

// Puts its object's mover at the exit at once.
class Teleport : public engine::Component, public ITeleport {
public:
    void TeleportToPosition(engine::Vector3 pos) override;
};
