#pragma once

#include "avatars/AvatarState.h"

// The avatar's behaviour state in the build phase: its build animations are on while it is in it.
// Not built yet: the build turn (Build, TakeRock, Jump) and the floors per turn.
class AvatarBuilder : public AvatarState {
public:
    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    std::string_view Name() const override { return "AvatarBuilder"; }

    // Weight of the animator layer "Building".
    void SetBuilding(bool building);
};
