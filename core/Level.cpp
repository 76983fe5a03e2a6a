/*
 * Answers queries over a level's items and tracks the tower's height through them. ChangeHeight
 * keeps a cursor, the last height and the current area between calls, and relies on the items
 * being sorted.
 */
#include "core/Level.h"

#include <algorithm>

Level::Items Level::GetItemsOfType(LevelItem::Type type) const {
    Items found;
    for (const auto& item : items) {
        if (item->Id == type) found.push_back(item);
    }
    return found;
}

Level::Items Level::GetWaveAreas() const {
    Items found;
    for (const auto& item : items) {
        if (LevelItem::IsWave(item->Id)) found.push_back(item);
    }
    return found;
}

LevelArea* Level::GetLevelArea(int32_t height) const {
    for (const auto& item : items) {
        auto* area = dynamic_cast<LevelArea*>(item.get());
        // Both ends count, so where areas 10 to 20 and 20 to 30 touch, height 20 gives whichever
        // comes first in the list.
        if (area != nullptr && area->Height <= height && height <= area->EndHeight()) return area;
    }
    return nullptr;
}

float Level::GetLevelRatio(int32_t height) const {
    // An empty level has no inside to measure.
    if (EndHeight == StartHeight) return 0;
    // Not clamped: in a level from 10 to 20, height 15 gives 0.5 and height 25 gives 1.5.
    return static_cast<float>(height - StartHeight) / static_cast<float>(EndHeight - StartHeight);
}

void Level::Sort() {
    // ChangeHeight stops at the first item above the tower, so an unsorted list would hide lower
    // items behind a higher one. Items of equal height keep their order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->Height < b->Height; });
}

std::vector<LevelItem*> Level::ChangeHeight(int32_t h) {
    std::vector<LevelItem*> reached;
    if (currenArea != nullptr && (h < currenArea->Height || h > currenArea->EndHeight())) {
        // Dropped before the scan, so that an area entered in this same step can take its place.
        currenArea = nullptr;
    }
    if (lastHeight < h) {
        for (size_t i = static_cast<size_t>(lastItemIndex + 1); i < items.size(); ++i) {
            LevelItem* item = items[i].get();
            if (item->Height > h) break;
            ++lastItemIndex;
            reached.push_back(item);
            auto* area = dynamic_cast<LevelArea*>(item);
            // An area jumped over whole is reported but never becomes current: with an area from
            // 10 to 40, a step from 5 to 41 does just that.
            if (area != nullptr && area != currenArea && area->IsActive(h)) currenArea = area;
        }
        lastHeight = h;
    } else if (h < lastHeight) {
        lastHeight = h;
        // Only the cursor restarts here; an area that still holds h stays current.
        lastItemIndex = -1;
    }
    return reached;
}
