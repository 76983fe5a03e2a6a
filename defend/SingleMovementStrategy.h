#pragma once

#include "core/Pool.h"
#include "defend/BaseStrategy.h"

// Only starts the bird's one move objective.
class SingleMovementStrategy : public BaseStrategy, public IPoolable {
public:
    // Its single movement runs its course.
    void Abort() override {}

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override { ActivateFirstObjective(); }

private:
    void ActivateFirstObjective();
};
