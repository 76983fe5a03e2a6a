/*
 * Switches a feature flag on in exchange for game currency. Register prepares both the flag and
 * the paying currency, and purchaseIntent refuses before any payment if the feature is already
 * active.
 */
#include "monetisation/ProductInGameFeature.h"

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils::Internal {

ProductInGameFeature::ProductInGameFeature(std::string sku, std::string feature,
                                           std::string payGemType, int32_t payCount)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount), feature_(std::move(feature)) {
}

void ProductInGameFeature::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    memento.CheckFeatureInit(feature_);
    ProductInGame::Register(storeDelegate, memento);
}

void ProductInGameFeature::Activate(StoreMemento& memento, bool active, Analytics*) {
    memento.features[feature_] = active;
}

bool ProductInGameFeature::purchaseIntent(Store& store, IStoreImpl& storeDelegate) {
    // The inherited CanPurchase looks at the balance alone, so this test is what stops a player
    // from paying again for an active feature.
    if (store.IsFeatureActive(feature_)) return false;
    return ProductInGame::purchaseIntent(store, storeDelegate);
}

std::string ProductInGameFeature::ToString() const {
    return "[ ProductInGameFeature sku = " + sku_ + ", feature = " + feature_ + PayText() + " ]";
}

bool ProductInGameFeature::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key != "feature") return false;
    v.ReadString(key, feature_);
    return true;
}

} // namespace MarrowgateUtils::Internal
