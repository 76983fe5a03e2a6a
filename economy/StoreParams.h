#pragma once

#include <optional>
#include <string>

#include "services/GameDesignParam.h"

// The SKUs of the currency packs the store screens sell, remotely tunable.
class StoreParams {
public:
    static inline std::string gemsPack1 = "skyrampart.inapp.gems1";
    static inline std::string gemsPack2 = "skyrampart.inapp.gems2";
    static inline std::string gemsPack3 = "skyrampart.inapp.gems3";
    static inline std::string gemsPack4 = "skyrampart.inapp.gems4";
    static inline std::string gemsPack5 = "skyrampart.inapp.gems5";
    static inline std::string coinsPack1 = "ingame.coins1";

    GAME_DESIGN_PARAMS(StoreParams, GD_STATIC(gemsPack1, "STORE", ""),
                       GD_STATIC(gemsPack2, "STORE", ""), GD_STATIC(gemsPack3, "STORE", ""),
                       GD_STATIC(gemsPack4, "STORE", ""), GD_STATIC(gemsPack5, "STORE", ""),
                       GD_STATIC(coinsPack1, "STORE", ""));

    // The SKU in the pack field named `id`; none (logged) for a name that is no pack field.
    static std::optional<std::string> GetSKU(const std::string& id);
};
