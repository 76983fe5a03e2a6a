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
    if (absGems.count(type) == 0) absGems[type] = gems[type];
    if (Store::PolicyOf(type) == Store::VCPolicy::Batched && gemsBatch.count(type) == 0)
        gemsBatch[type] = BatchInfo{};
}

void StoreMemento::CheckFeatureInit(const std::string& feature) {
    if (features.count(feature) != 0) return;
    Log::e("Feature {0} has not been declared in config!", feature);
    features[feature] = false;
}

void StoreMemento::CheckTimerInit(const std::string& timer) {
    if (timers.count(timer) == 0) Log::e("Timer {0} not found!", timer);
}

int32_t StoreMemento::AddInventory(const std::string& item, int32_t count) {
    return inventory[item] += count;
}

int32_t StoreMemento::CountInventory(const std::string& item) const {
    auto it = inventory.find(item);
    return it == inventory.end() ? 0 : it->second;
}

void StoreMemento::RebuildLifetimeTotals() {
    if (!absGems.empty()) return;
    auto balance = [&](const char* type) {
        auto it = gems.find(type);
        return it == gems.end() ? 0 : it->second;
    };
    absGems["gems"] = balance("gems");
    absGems["coins"] = balance("coins");
}

} // namespace MarrowgateUtils
