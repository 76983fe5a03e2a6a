#pragma once

#include "core/Pool.h"
#include "engine/Component.h"

// Kills its object after `lifetime` seconds of scaled time.
class TimeAutoKill : public engine::Component, public IPoolable {
public:
    float lifetime = 1;
    float t = 0;

    // Ends the lifetime now: dies this frame when time moves, else on the next one.
    void ForceKill();

    void PoolAwake(bool /*firstTime*/) override { t = 0; }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    void Update() override;
};
