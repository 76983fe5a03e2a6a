/*
 * Prices a boost by a factor that starts at 1 and climbs with each activation. The factor lives in
 * this object alone and is not written to the memento.
 */
#include "monetisation/ProductInGameBoost.h"

#include "monetisation/RemoteValue.h"

namespace MarrowgateUtils::Internal {

ProductInGameBoost::ProductInGameBoost(std::string sku, std::string payGemType, int32_t payCount,
                                       float priceIncrementFactor)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount),
      priceIncrementFactor_(priceIncrementFactor) {}

void ProductInGameBoost::Activate(StoreMemento&, bool, Analytics*) {
    priceFactor_ += priceIncrementFactor_;
}

int32_t ProductInGameBoost::CalcPayCount() const {
    // With a base of 10 and an increment of 0.5, the price is 10 at first, 15 after one activation
    // and 20 after two.
    return Scaled(priceFactor_, static_cast<float>(BasePrice()));
}

std::string ProductInGameBoost::ToString() const {
    return "[ ProductInGameBoost sku = " + sku_ + PayText() + " ]";
}

bool ProductInGameBoost::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key != "price_increment_factor") return false;
    v.ReadFloat(key, priceIncrementFactor_);
    return true;
}

} // namespace MarrowgateUtils::Internal
