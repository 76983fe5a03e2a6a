#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

// A one-off purchase that grows dearer with each one: every activation adds the increment to
// the price factor.
class ProductInGameBoost final : public ProductInGame {
public:
    ProductInGameBoost(std::string sku, std::string payGemType, int32_t payCount,
                       float priceIncrementFactor);

    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "boost"; }
    void ResetPriceFactor(float factor) override { priceFactor_ = factor; }
    float GetPriceFactor() const override { return priceFactor_; }
    int32_t CalcPayCount() const override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    float priceIncrementFactor_;
    float priceFactor_ = 1;
};

} // namespace MarrowgateUtils::Internal
