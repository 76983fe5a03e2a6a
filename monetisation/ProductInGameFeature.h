/*
 * Declares the game-currency product whose effect is a single feature flag.
 */
#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

// A feature switched on for game currency; never sold while it is on.
class ProductInGameFeature final : public ProductInGame {
public:
    ProductInGameFeature(std::string sku, std::string feature, std::string payGemType,
                         int32_t payCount);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "feature"; }
    // Returns false, without paying, when the feature is already on.
    bool purchaseIntent(Store& store, IStoreImpl& storeDelegate) override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    // Names the flag that Register prepares, Activate sets and purchaseIntent checks; a remote
    // update can change it.
    std::string feature_;
};

} // namespace MarrowgateUtils::Internal
