#pragma once

#include <cstdint>

// The avatar's behaviour in the defend phase, with its sub-state.
class AvatarDefend {
public:
    enum class States : int32_t {
        Normal = 0,
        Captured = 1,
        Falling = 2,
        Climbing = 3,
        Repositioning = 4
    };

    States currentState = States::Normal;

    // A bird holds the avatar.
    bool Captured() const { return currentState == States::Captured; }
};
