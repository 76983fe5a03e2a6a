#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

// Packs of inventory items, dearer the more of them the player owns.
class ProductInGameInventory final : public ProductInGame {
public:
    ProductInGameInventory(std::string sku, int32_t packs, int32_t count, std::string payGemType,
                           int32_t payCount, float priceIncrementFactor, std::string priceFactorFnc,
                           int32_t priceCap);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    // A withdrawal adds nothing.
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "inventory"; }
    void ResetPriceFactor(float factor) override;
    float GetPriceFactor() const override { return priceFactor_; }
    int32_t CalcPayCount() const override;
    ProductListing GetListing() const override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    void UpdatePriceFactor();

    int32_t packs_;
    int32_t count_;
    float priceIncrementFactor_;
    std::string priceFactorFnc_;
    int32_t priceCap_;
    // The owned amount this product last saw.
    int32_t inventoryAmount_ = 0;
    float priceFactor_ = 1;
};

} // namespace MarrowgateUtils::Internal
