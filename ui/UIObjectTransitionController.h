#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

// Tells every transition of its element to enter or exit, optionally from or towards a side,
// and can return the element to the pool once all the exits are done. Taken again from the pool
// it enters again when it enters by itself.
class UIObjectTransitionController final : public engine::Component, public IPoolable {
public:
    UIObjectTransitionController();

    bool autoEnterOnStart = false;
    bool autoDestroyOnExit = false;
    // Each starts with one empty handler, which DoneExit discounts.
    engine::Event<engine::Vector2> OnEnter;
    engine::Event<engine::Vector2> OnExit;
    int doneDelegates = 0;

    void Enter() { Enter(engine::Vector2::zero()); }
    void Enter(engine::Vector2 direction);
    void Exit() { Exit(engine::Vector2::zero()); }
    void Exit(engine::Vector2 direction);
    // Each transition reports the end of its exit here.
    void DoneExit();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Start() override;
};
