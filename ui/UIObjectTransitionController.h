#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

// Tells every transition of its element to enter or exit, optionally from or towards a side,
// and can return the element to the pool once all the exits are done. The pool calls
// PoolAwake, PoolStart and PoolOnDestroy.
class UIObjectTransitionController final : public engine::Component {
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

    void PoolAwake(bool firstTime);
    void PoolStart(bool firstTime);
    void PoolOnDestroy();

protected:
    void Start() override;
};
