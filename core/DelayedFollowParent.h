#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Trails `delay` units behind the way its parent last moved; sits on the parent while it
// stands still.
class DelayedFollowParent : public engine::Component, public IPoolable {
public:
    float delay = 0;
    engine::Ref<engine::Transform> parent;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Record();

    engine::Vector3 prevoiusPositions_;
};
