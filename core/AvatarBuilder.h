#pragma once

#include <cstdint>

#include "avatars/AvatarState.h"

// The avatar's behaviour state in the build phase: its build animations are on while it is in
// it, and the build input's sequences make it build, take rocks and jump.
class AvatarBuilder : public AvatarState {
public:
    static constexpr const char* BUILDING_LAYER = "Building";

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    std::string_view Name() const override { return "AvatarBuilder"; }

    // Weight of the animator layer "Building".
    void SetBuilding(bool building);
    // One floor's animation, event and effect.
    void Build();
    void TakeRock();
    void Jump();

    // Floors per turn and seconds per floor, from the avatar's settings.
    int32_t buildTicks() const;
    float buildTickTime() const;
};
