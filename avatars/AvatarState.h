#pragma once

#include <string_view>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class Avatar;

// One of an avatar's behaviour states (idle, build, defend). A plain part of its avatar with no
// scene object of its own; the avatar runs its entry and exit routines one change at a time.
class AvatarState {
public:
    virtual ~AvatarState() = default;

    // Set by the states themselves: true on entry, false once the exit has ended.
    bool enabled = false;
    // The owner, and its animator and collider, cached by Initialize.
    Avatar* avatar = nullptr;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Collider> collider;

    void Initialize(Avatar* owner);

    // Called by the avatar on its current state once per frame.
    virtual void FrameUpdate() {}
    virtual engine::Routine OnEnter();
    virtual engine::Routine OnExit();
    // The state's class name, as the trace writes it.
    virtual std::string_view Name() const = 0;
};
