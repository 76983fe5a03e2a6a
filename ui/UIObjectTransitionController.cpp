#include "ui/UIObjectTransitionController.h"

#include "core/Pool.h"
#include "engine/GameObject.h"

UIObjectTransitionController::UIObjectTransitionController() {
    OnEnter.AddListener([](engine::Vector2) {});
    OnExit.AddListener([](engine::Vector2) {});
}

void UIObjectTransitionController::Enter(engine::Vector2 direction) { OnEnter.Raise(direction); }

void UIObjectTransitionController::Exit(engine::Vector2 direction) {
    doneDelegates = 0;
    OnExit.Raise(direction);
}

void UIObjectTransitionController::DoneExit() {
    doneDelegates += 1;
    if (!autoDestroyOnExit) return;
    // Every handler but the initial empty one must have reported; a listener that is not a
    // transition never reports, and then the element stays.
    if (doneDelegates < static_cast<int>(OnExit.count()) - 1) return;
    // The pool takes its own copies back and destroys anything else (also every object when the
    // scene has no pool).
    if (!gameObject()->IsDestroyRequested()) Pool::Destroy(gameObject());
}

void UIObjectTransitionController::Start() {
    if (autoEnterOnStart) Enter();
}

void UIObjectTransitionController::PoolAwake(bool /*firstTime*/) {}
void UIObjectTransitionController::PoolStart(bool firstTime) {
    if (!firstTime && autoEnterOnStart) Enter();
}
void UIObjectTransitionController::PoolOnDestroy() { doneDelegates = 0; }
