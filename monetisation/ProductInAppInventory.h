#pragma once

#include <cstdint>

#include "monetisation/ProductInApp.h"

namespace MarrowgateUtils::Internal {

// Packs of inventory items bought for real money.
class ProductInAppInventory final : public ProductInApp {
public:
    ProductInAppInventory(std::string sku, int32_t packs, int32_t count);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    // A withdrawal adds no items.
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "inventory"; }
    ProductListing GetListing() const override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    int32_t packs_;
    int32_t count_;
};

} // namespace MarrowgateUtils::Internal
