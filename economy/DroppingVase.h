#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

// The jar that hangs under a bird of the first game's defend tutorial: shot down, it falls with
// a gravity of its own, breaks on the ground and moves the tutorial on.
class DroppingVase : public engine::Component {
public:
    static constexpr const char* dropHash = "Drop";
    static constexpr const char* breakHash = "Break";
    static constexpr const char* CRACK_SFX = "sfx_genie_crackopen";
    // The animation event at the end of the break animation.
    static constexpr const char* KILL_EVENT = "Kill";

    // World height of the ground.
    float floorHeight = 0;
    float gravityAcceleration = 0;
    engine::Ref<engine::GameObject> particlesGO;
    engine::Ref<engine::Animator> animator;
    float speed = 0;
    bool falling = false;
    // The breaking sound was posted.
    bool sound = false;

    void Drop();
    // The break animation's end: the particles stay a moment, the tutorial moves on.
    void Kill();

protected:
    void Start() override;
    void Update() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
