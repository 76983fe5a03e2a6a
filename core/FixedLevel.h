#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Level.h"
#include "core/LevelItem.h"
#include "engine/Component.h"

// An authored level: its length and items, heights counted from the level's start.
class FixedLevel : public engine::Component {
public:
    int32_t length = 0;
    std::vector<LevelArea> areas;
    std::vector<LevelItem> points;

    // A copy of the template starting at startHeight, sorted.
    std::unique_ptr<Level> GetLevel(int32_t startHeight) const;
};
