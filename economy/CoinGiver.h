#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"
#include "engine/Math.h"

// The wallet: coins and gems earned in play, handed to the store on every game-state change.
// Not built yet: the hand-over to the store, the balance events and the flying coins and gems;
// this form only counts what it is given.
class CoinGiver : public Singleton<CoinGiver> {
public:
    int32_t coinsEarned = 0;
    int32_t gemsEarned = 0;

    void GiveCoins(int32_t n) { coinsEarned += n; }
    void GiveCoins(engine::Vector3 /*position*/, int32_t n, const std::string& /*soundFXName*/) {
        GiveCoins(n);
    }
    void GiveGems(engine::Vector3 /*position*/, int32_t n, const std::string& /*soundFXName*/) {
        gemsEarned += n;
    }
};
