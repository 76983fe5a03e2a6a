#pragma once

#include <vector>

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/MoveObjective.h"
#include "engine/Ref.h"

// Flies one of several prepared approaches straight at a random avatar.
class DirectAttackStrategy : public BaseStrategy, public IPoolable {
public:
    engine::Ref<MoveObjective> flyAwayObjective;
    // The prepared approaches.
    std::vector<engine::Ref<TargetedMoveObjective>> animatedObjectives;
    float visualSpeed = 1;
    // The approach taken; one preset in the template is left to itself.
    engine::Ref<TargetedMoveObjective> animatedObjective;
    engine::Ref<Avatar> targetAvatar;

    void Abort() override;

    void PoolAwake(bool /*firstTime*/) override {}
    // A copy used again attacks again, from what its template preset.
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override;

private:
    void Attack();

    engine::Ref<Avatar> presetTarget_;
    engine::Ref<TargetedMoveObjective> presetObjective_;
};
