#pragma once

#include <functional>

#include "core/Pool.h"
#include "defend/Mover.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SmallVector.h"

// A group of moves on one child object of a bird; activating it hands them to the bird's mover.
class MoveObjective : public engine::Component, public IPoolable {
public:
    // Used when the objective is activated without an override.
    float blendTime = 0;
    engine::Ref<Mover> mover;
    // The moves on this objective's own object, in component order.
    engine::SmallVector<engine::Ref<BaseMove>, 2> moves;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

    // A negative override uses the objective's own blend time; callers pass -1 for that.
    virtual void Activate(float blendOverride);

    // One of its moves is enabled: the mover runs this objective.
    bool IsActive() const;
};

// An objective whose moves head for a target; it calls back each frame while all of them are
// there, so the callback is expected to aim elsewhere or switch objective.
class TargetedMoveObjective : public MoveObjective {
public:
    // Set with SetTargetPosition, which wakes the objective: it sleeps while it has none.
    std::function<void()> onTargetReachedCallback;
    engine::SmallVector<engine::Ref<ITargetableMove>, 2> targetableMoves;

    // Aims every targetable move (in component order) and replaces the callback; does not
    // activate the objective.
    void SetTargetPosition(engine::Vector3 target, std::function<void()> onTargetReached);

protected:
    void Awake() override;
    void Update() override;
    // True when the callback ran this frame.
    bool CheckTargetReached();
};

// A targeted objective that restarts its moves toward the new target its callback sets: how a
// roaming bird chains waypoints.
class LoopeableMoveObjective : public TargetedMoveObjective {
public:
    bool looping = true;

    // Always with its own blend time.
    void Activate(float blendOverride) override;
    void StopLooping() { looping = false; }

protected:
    void Update() override;
};
