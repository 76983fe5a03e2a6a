#pragma once

#include "core/Pool.h"
#include "engine/Component.h"

// Circles its local position about the parent. Off whenever its object is handed out by the
// pool; whoever wants it switches it on.
class SimpleRotation : public engine::Component, public IPoolable {
public:
    // Radians per second.
    float rotationSpeed = 1;
    float radius = 1;
    float angle = 0;

    void PoolAwake(bool /*firstTime*/) override { SetEnabled(false); }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void LateUpdate() override;
};
