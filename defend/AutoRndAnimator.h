#pragma once

#include "core/Pool.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

// Picks a random variant of the animation each time its object comes into play.
class AutoRndAnimator : public engine::Component, public IPoolable {
public:
    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void Start() override;

private:
    void Randomize();

    engine::Ref<engine::Animator> animator_;
};
