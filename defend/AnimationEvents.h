#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"

// Hooks that the animations of its object call.
class AnimationEvents : public engine::Component {
public:
    std::vector<std::function<void()>> customEvents;

    void RunCustomEvent(int32_t index);
    // Gives its object back to the pool.
    void DestroyObject();
    // Gives back the object `steps` parents up (0: its own).
    void DestroyParentObject(int32_t steps);
    void SetFlipDirection(int32_t direction);

protected:
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
