#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

// What a highlighted reward jar holds: its level's name, coins, gems and avatar copies.
class RewardVaseInfo : public engine::Component {
public:
    static constexpr float SCALE_TIME = 0.1f;
    static constexpr std::array<const char*, 4> jarNames{"COMMON_JAR", "RARE_JAR", "EPIC_JAR",
                                                         "LEGENDARY_JAR"};

    engine::Ref<engine::Text> jarRarity;
    engine::Ref<engine::Text> coins;
    engine::Ref<engine::Text> gems;
    engine::Ref<engine::Text> avatarQuantity;

    void Setup(int32_t level, int32_t coinsAmount, int32_t gemsAmount, int32_t avatars);
    // Shrinks away, then the label is destroyed.
    void TurnOff();
};
