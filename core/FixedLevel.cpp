/*
 * Builds a level from the authored areas and points as shifted copies, leaving the template
 * reusable: an item at height 5 with startHeight 40 lands at 45.
 */
#include "core/FixedLevel.h"

std::unique_ptr<Level> FixedLevel::GetLevel(int32_t startHeight) const {
    Level::Items items;
    for (const LevelArea& area : areas) {
        items.push_back(
            std::make_shared<LevelArea>(area.Id, area.Height + startHeight, area.Length));
    }
    for (const LevelItem& point : points) {
        items.push_back(std::make_shared<LevelItem>(point.Id, point.Height + startHeight));
    }
    auto level = std::make_unique<Level>(startHeight, startHeight + length, items);
    level->Sort();
    return level;
}
