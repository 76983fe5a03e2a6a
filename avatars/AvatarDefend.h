#pragma once

#include <cstdint>

#include "avatars/AvatarState.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

class AnimationMove;
class AvatarMotion;

// The avatar's behaviour in the defend phase, with its sub-state.
// Not built yet: capture by a bird, the fall and climb back to the slot, and the reset.
class AvatarDefend : public AvatarState {
public:
    enum class States : int32_t {
        Normal = 0,
        Captured = 1,
        Falling = 2,
        Climbing = 3,
        Repositioning = 4
    };

    // Least time between the starts of two climbs.
    static constexpr float RESPAWN_INTERVAL = 1.0f;
    static inline float lastRespawnTime = 0;

    float fallSpeed = 4;
    float runSpeed = 4;
    engine::Ref<engine::Transform> finalClimbRef;
    // Replaced on entry by the avatar's settings.
    float climbDelay = 3;
    engine::Ref<AnimationMove> animationMove;
    engine::Ref<AvatarMotion> avatarMotion;
    States currentState = States::Normal;
    // Game time of the last climb back.
    float lastRepositionTime;

    AvatarDefend();

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    std::string_view Name() const override { return "AvatarDefend"; }

    // A bird holds the avatar.
    bool Captured() const { return currentState == States::Captured; }
    bool ReadyToAttack() const { return currentState == States::Normal; }
    bool ReadyToChangeState() const {
        return currentState == States::Normal || currentState == States::Falling;
    }
    // An avatar that has just climbed back cannot be taken for a while.
    bool IsTargetable() const;
};
