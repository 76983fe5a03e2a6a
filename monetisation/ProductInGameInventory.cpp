/*
 * Sells inventory items at a price that follows how many the player owns. Register and Activate
 * record the owned amount and recompute a cached price factor from it, and CalcPayCount applies
 * that factor to the base price and then the cap. Any new code that changes the amount, the
 * increment or the function name must call UpdatePriceFactor, or the price stays stale.
 */
#include "monetisation/ProductInGameInventory.h"

#include <cmath>

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/Log.h"

namespace MarrowgateUtils::Internal {

ProductInGameInventory::ProductInGameInventory(std::string sku, int32_t packs, int32_t count,
                                               std::string payGemType, int32_t payCount,
                                               float priceIncrementFactor,
                                               std::string priceFactorFnc, int32_t priceCap)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount), packs_(packs), count_(count),
      priceIncrementFactor_(priceIncrementFactor), priceFactorFnc_(std::move(priceFactorFnc)),
      priceCap_(priceCap) {}

void ProductInGameInventory::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    ProductInGame::Register(storeDelegate, memento);
    // Must come before UpdatePriceFactor, which reads it. Until Register runs, the amount is 0 and
    // the factor is 1.
    inventoryAmount_ = memento.CountInventory(sku_);
    UpdatePriceFactor();
}

void ProductInGameInventory::Activate(StoreMemento& memento, bool active, Analytics*) {
    const int64_t items = static_cast<int64_t>(packs_) * count_;
    if (!active || items <= 0) return;
    // AddInventory returns the amount to price from, so the next purchase already reflects these
    // items.
    inventoryAmount_ = memento.AddInventory(sku_, static_cast<int32_t>(items));
    UpdatePriceFactor();
}

// The factor is derived from the owned amount, so a value set from outside would be overwritten by
// the next recomputation.
void ProductInGameInventory::ResetPriceFactor(float) {
    Log::w("PriceFactor cannot be reset in ProductInGameInventory, ignoring request");
}

// Owning 3 with an increment of 2 gives 7 for plain, 8 for pow, 4 for half_pow and 2 for
// quarter_pow. For the pow kinds the increment is the base of the power, so 1, not 0, keeps the
// price level.
void ProductInGameInventory::UpdatePriceFactor() {
    const float i = priceIncrementFactor_;
    const auto n = static_cast<float>(inventoryAmount_);
    if (priceFactorFnc_ == "plain")
        priceFactor_ = i * n + 1.0f;
    else if (priceFactorFnc_ == "pow")
        priceFactor_ = std::pow(i, n);
    else if (priceFactorFnc_ == "half_pow")
        priceFactor_ = 0.5f * std::pow(i, n);
    else if (priceFactorFnc_ == "quarter_pow")
        priceFactor_ = 0.25f * std::pow(i, n);
    // Any other name keeps the factor it had.
}

int32_t ProductInGameInventory::CalcPayCount() const {
    const int32_t p = Scaled(priceFactor_, static_cast<float>(BasePrice()));
    // The cap applies after scaling, and a cap below 1 means none: a price of 120 becomes 100
    // under a cap of 100 but stays 120 under a cap of 0.
    return priceCap_ >= 1 && p > priceCap_ ? priceCap_ : p;
}

ProductListing ProductInGameInventory::GetListing() const {
    ProductListing l = ProductInGame::GetListing();
    l.inventoryPacks = packs_;
    l.inventoryCount = count_;
    return l;
}

std::string ProductInGameInventory::ToString() const {
    return "[ ProductInGameInventory sku = " + sku_ + ", packs = " + std::to_string(packs_) +
           ", count = " + std::to_string(count_) + PayText() +
           ", priceIncrementFactor = " + std::to_string(priceIncrementFactor_) +
           ", priceFactorFunction = " + priceFactorFnc_ +
           ", priceCap = " + std::to_string(priceCap_) + " ]";
}

bool ProductInGameInventory::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key == "count")
        v.ReadInt(key, count_);
    else if (key == "packs")
        v.ReadInt(key, packs_);
    else if (key == "price_cap")
        v.ReadInt(key, priceCap_);
    else if (key == "price_factor_fnc")
        v.ReadString(key, priceFactorFnc_);
    else if (key == "price_increment_factor")
        v.ReadFloat(key, priceIncrementFactor_);
    else
        return false;
    // The increment and function name feed the cached factor, so it is rebuilt at once; for the
    // other keys the result is the same as before.
    UpdatePriceFactor();
    return true;
}

} // namespace MarrowgateUtils::Internal
