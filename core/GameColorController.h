#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/GameColor.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Lets scene animations and interface events pick the scenery's colours by index.
class GameColorController : public engine::Component {
public:
    std::vector<std::shared_ptr<GameColor::SimpleGameColors>> colors;
    std::vector<engine::Color> groundColors;

    // Shows that set as the zone colour; an index outside the list is warned about and ignored.
    void SetColor(int32_t index);
    // Fades the ground; an index outside the list is warned about and ignored.
    void SetGroundColor(int32_t index);
    // Back to the zone's own colour.
    void RestoreColor();
};
