#pragma once

#include "engine/Component.h"

// Opens the game services' achievements, or signs in when signed out.
class OpenAchievements final : public engine::Component {
public:
    void Open();
};
