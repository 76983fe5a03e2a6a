/*
 * Seeds and repairs the maps of the store's record so that later lookups find usable entries. The
 * Check methods fill in a missing balance, total, budget or feature, while an unknown timer is
 * only logged. RebuildLifetimeTotals and ClampLoaded work on values read back from a save.
 */
#include "monetisation/StoreMemento.h"

#include "monetisation/Store.h"
#include "services/Log.h"

namespace MarrowgateUtils {

void StoreMemento::CheckGemInit(const std::string& type) {
    if (gems.count(type) == 0) {
        gems[type] = type == "gems"    ? Store::initialGems
                     : type == "coins" ? Store::initialCoins
                                       : 0;
    }
    // The total starts from the balance, so this must follow the seeding above: a saved balance of
    // 40 without a total gives a total of 40.
    if (absGems.count(type) == 0) absGems[type] = gems[type];
    if (Store::PolicyOf(type) == Store::VCPolicy::Batched && gemsBatch.count(type) == 0)
        gemsBatch[type] = BatchInfo{};
}

void StoreMemento::CheckFeatureInit(const std::string& feature) {
    if (features.count(feature) != 0) return;
    Log::e("Feature {0} has not been declared in config!", feature);
    // Storing the entry also means the error is logged once per feature, not on each check.
    features[feature] = false;
}

void StoreMemento::CheckTimerInit(const std::string& timer) {
    if (timers.count(timer) == 0) Log::e("Timer {0} not found!", timer);
}

int32_t StoreMemento::AddInventory(const std::string& item, int32_t count) {
    int32_t& held = inventory[item];
    held = SaturatingAdd(held, count);
    return held;
}

int32_t StoreMemento::CountInventory(const std::string& item) const {
    auto it = inventory.find(item);
    return it == inventory.end() ? 0 : it->second;
}

void StoreMemento::RebuildLifetimeTotals() {
    // One entry is enough to skip the rebuild, so an earlier CheckGemInit call turns this into a
    // no-op.
    if (!absGems.empty()) return;
    auto balance = [&](const char* type) {
        auto it = gems.find(type);
        return it == gems.end() ? 0 : it->second;
    };
    absGems["gems"] = balance("gems");
    absGems["coins"] = balance("coins");
}

void StoreMemento::ClampLoaded() {
    auto noNegative = [](SerializableDictionary<std::string, int32_t>& counts, const char* what) {
        for (auto& [type, count] : counts) {
            if (count >= 0) continue;
            Log::w("Saved {0} of {1} is negative ({2}); reading it as 0", what, type, count);
            count = 0;
        }
    };
    noNegative(gems, "balance");
    noNegative(absGems, "lifetime total");
    for (auto& [type, batch] : gemsBatch) batch.lastFill = TimeKeeper::ClampMillis(batch.lastFill);
    for (auto& [id, timer] : timers) timer.ClampLoaded();
}

} // namespace MarrowgateUtils
