#pragma once

#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class UIObjectTransitionController;

// Fans one enter or exit out to many controllers: the listed ones, then every controller on
// this object and its active children (looked up on first use, and again after a return to the
// pool).
class UIObjectTransitionGroup final : public engine::Component, public IPoolable {
public:
    std::vector<engine::Ref<UIObjectTransitionController>> targets;

    void Enter();
    void Exit();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

private:
    const std::vector<engine::Ref<UIObjectTransitionController>>& Children();

    std::vector<engine::Ref<UIObjectTransitionController>> children_;
    bool childrenCached_ = false;
};
