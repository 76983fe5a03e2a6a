/*
 * Declares the product that turns one game currency into a set amount of another.
 */
#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

// An amount of one currency bought with another.
class ProductInGameGemPack final : public ProductInGame {
public:
    ProductInGameGemPack(std::string sku, std::string gemType, int32_t count,
                         std::string payGemType, int32_t payCount);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    // Built from the currency gained, not the one paid: buying "gold" with "ruby" gives
    // "gold_pack".
    std::string GetProductType() const override { return gemType_ + "_pack"; }
    ProductListing GetListing() const override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    // The currency gained; the one paid is the base class's payGemType_.
    std::string gemType_;
    int32_t count_;
};

} // namespace MarrowgateUtils::Internal
