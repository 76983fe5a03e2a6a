#pragma once

#include "core/Pool.h"
#include "engine/Component.h"

// Returns its object to the pool after `time` seconds of scaled time.
class AutoDestroy : public engine::Component, public IPoolable {
public:
    float time = 0;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Start() override;
    void Update() override;

private:
    float originalTime_ = 0;
    bool returned_ = false;
};
