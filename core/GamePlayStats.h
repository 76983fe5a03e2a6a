#pragma once

#include <cstdint>

#include "engine/Component.h"

// The play statistics and the saved game record, on the game manager's object.
class GamePlayStats : public engine::Component {
public:
    // Loads or creates the saved record.
    void Initialize() {}

    // The saved tower height.
    int32_t Height() const { return height; }

    int32_t height = 0;
    bool rewardAvailable = false;
    int32_t rewardLevel = 0;
    float coinsLevel = 1;
};
