#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/LevelItem.h"

// One interval of the tower's growth with the items laid in it, sorted by height.
class Level {
public:
    using Items = std::vector<std::shared_ptr<LevelItem>>;

    Level(int32_t startHeight, int32_t endHeight)
        : StartHeight(startHeight), EndHeight(endHeight) {}
    Level(int32_t startHeight, int32_t endHeight, const Items& items)
        : StartHeight(startHeight), EndHeight(endHeight) {
        SetLevelItems(items);
    }

    void SetLevelItems(const Items& newItems) { items = newItems; }
    int32_t GetLength() const { return EndHeight - StartHeight; }
    const Items& GetItems() const { return items; }
    Items GetItemsOfType(LevelItem::Type type) const;
    Items GetWaveAreas() const;
    // The first area holding that height, or none.
    LevelArea* GetLevelArea(int32_t height) const;
    float GetLevelRatio(int32_t height) const;
    void Sort();
    LevelArea* GetCurrenArea() const { return currenArea; }

    // Follows the tower to h and returns the items passed on the way up. A lower height than last
    // time restarts the scan, so the items below are reported again when the tower rises past
    // them.
    std::vector<LevelItem*> ChangeHeight(int32_t h);

    int32_t StartHeight = 0;
    int32_t EndHeight = 0;

private:
    Items items;
    LevelArea* currenArea = nullptr;
    int32_t lastHeight = -1;
    int32_t lastItemIndex = -1;
};
