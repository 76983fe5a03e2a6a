#pragma once

#include <cstdint>

#include "core/Singleton.h"

namespace engine {
class Transform;
}

// The play wallet.
// Not built yet: the earnings, their hand-over to the store and the flying coins; only the
// flying coin of converted build time, which shows nothing.
class CoinGiver : public Singleton<CoinGiver> {
public:
    // One flying coin worth coinsPerItem around the pivot to the coins counter; only a picture.
    void InstantiateCoinUI(int32_t /*coinsPerItem*/, engine::Transform* /*pivot*/,
                           bool /*timeReward*/, bool /*rotateClockWise*/) {}
};
