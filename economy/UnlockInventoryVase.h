#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
}
class SmoothFollow;

// A small jar that catches its follower: once the follower has come within `minDistance`, the
// jar plays its end and the follower is gone. Its own animation sends the follower on its way.
class UnlockInventoryVase : public engine::Component {
public:
    static constexpr const char* endHash = "End";

    float minDistance = 0.2f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<SmoothFollow> smoothFollow;

    // Sends the follower to the jar.
    void StartFollow();

protected:
    void Awake() override;
    void Update() override;
    // The jar's animation calls StartFollow.
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
