#pragma once

#include "avatars/AvatarState.h"

// The avatar stands on its slot doing nothing in particular.
class AvatarIdle : public AvatarState {
public:
    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    std::string_view Name() const override { return "AvatarIdle"; }
};
