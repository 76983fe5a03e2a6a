#pragma once

#include <cstdint>
#include <string>

#include "monetisation/GameDaily.h"
#include "monetisation/GameTimer.h"
#include "monetisation/Saturate.h"
#include "services/SerializableDictionary.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {

// The store's saved record ("STORE"): balances, gift budget, features, timers, inventory,
// dailies and the purchased list. The products and timers change it too.
struct StoreMemento {
    static constexpr const char* RECORD_NAME = "Memento";

    // One currency's gift budget.
    struct BatchInfo {
        static constexpr const char* RECORD_NAME = "BatchInfo";
        int32_t count = 0;
        // Local date-time in milliseconds; 1900-01-01 until the first refill.
        int64_t lastFill = TimeKeeper::ToMillis(TimeKeeper::LocalTime(
            std::chrono::local_days(std::chrono::year{1900} / std::chrono::January / 1)));
        template <class V>
        void Visit(V& v) {
            v("count", count);
            v("lastFill", lastFill);
        }
    };

    SerializableDictionary<std::string, bool> features;
    SerializableDictionary<std::string, int32_t> gems;
    SerializableDictionary<std::string, BatchInfo> gemsBatch;
    SerializableDictionary<std::string, Internal::GameTimer> timers;
    SerializableDictionary<std::string, int32_t> inventory;
    SerializableDictionary<std::string, Internal::GameDaily> daily;
    bool disabledAds = false;
    bool allTimersFull = true;
    bool sendNotifications = true;
    bool firstTimerUnlocked = false;
    int32_t inventoryBalance = 0;
    SerializableDictionary<std::string, int32_t> absGems;
    SerializableDictionary<std::string, bool> iaps;

    template <class V>
    void Visit(V& v) {
        v("features", features);
        v("gems", gems);
        v("gemsBatch", gemsBatch);
        v("timers", timers);
        v("inventory", inventory);
        v("daily", daily);
        v("disabledAds", disabledAds);
        v("allTimersFull", allTimersFull);
        v("sendNotifications", sendNotifications);
        v("firstTimerUnlocked", firstTimerUnlocked);
        v("inventoryBalance", inventoryBalance);
        v("absGems", absGems);
        v("iaps", iaps);
    }

    // Balance, lifetime total and (for a budgeted currency) budget of a currency type.
    void CheckGemInit(const std::string& type);
    // Adds to a balance and to its lifetime total together; both stop at the 32-bit bounds.
    void AddGems(const std::string& type, int32_t count) {
        gems[type] = SaturatingAdd(gems[type], count);
        absGems[type] = SaturatingAdd(absGems[type], count);
    }
    // Logs and adds switched off a feature the configuration did not declare.
    void CheckFeatureInit(const std::string& feature);
    void CheckTimerInit(const std::string& timer);
    int32_t AddInventory(const std::string& item, int32_t count);
    int32_t CountInventory(const std::string& item) const;
    // Records saved before lifetime totals existed get them from the balances.
    void RebuildLifetimeTotals();
    // A record read back: a negative balance or lifetime total reads as 0 (with a warning), and
    // saved instants and timer counts are brought into the range the store can work with.
    void ClampLoaded();
};

} // namespace MarrowgateUtils
