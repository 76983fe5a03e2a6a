/*
 * Passes Enter and Exit on to the listed controllers and then to those found in the hierarchy.
 * Both go through Children, which searches once and keeps the result until PoolOnDestroy drops it.
 */
#include "ui/UIObjectTransitionGroup.h"

#include "engine/GameObject.h"
#include "ui/UIObjectTransitionController.h"

const std::vector<engine::Ref<UIObjectTransitionController>>& UIObjectTransitionGroup::Children() {
    if (!childrenCached_) {
        children_.clear();
        for (UIObjectTransitionController* c :
             gameObject()->GetComponentsInChildren<UIObjectTransitionController>())
            children_.emplace_back(c);
        // A flag of its own, so that an empty result also counts as cached and is not searched for
        // on each call.
        childrenCached_ = true;
    }
    return children_;
}

// A controller in both lists is called twice; the second call changes nothing for transitions
// already under way.
void UIObjectTransitionGroup::Enter() {
    for (const auto& target : targets)
        if (target != nullptr) target->Enter();
    for (const auto& child : Children())
        if (child != nullptr) child->Enter();
}

void UIObjectTransitionGroup::Exit() {
    for (const auto& target : targets)
        if (target != nullptr) target->Exit();
    for (const auto& child : Children())
        if (child != nullptr) child->Exit();
}

void UIObjectTransitionGroup::PoolAwake(bool /*firstTime*/) {}
void UIObjectTransitionGroup::PoolStart(bool /*firstTime*/) {}
void UIObjectTransitionGroup::PoolOnDestroy() {
    children_.clear();
    childrenCached_ = false;
}
