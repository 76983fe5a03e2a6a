#pragma once

#include <cstdint>

#include "core/Singleton.h"

// The play wallet.
// Not built yet: the wallet; what it is given is dropped.
class CoinGiver : public Singleton<CoinGiver> {
public:
    void GiveCoins(int32_t /*n*/) {}
    void GiveGems(int32_t /*n*/) {}
    void SaveCurrencyToStore() {}
};
