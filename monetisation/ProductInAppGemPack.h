/*
 * Declares the real-money product that grants a set amount of one currency when activated.
 */
#pragma once

#include <cstdint>

#include "monetisation/ProductInApp.h"

namespace MarrowgateUtils::Internal {

// An amount of game currency bought for real money.
class ProductInAppGemPack final : public ProductInApp {
public:
    ProductInAppGemPack(std::string sku, std::string gemType, int32_t count);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    // A withdrawal grants nothing.
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    // Follows the currency, so gemType_ "ruby" gives "ruby_pack"; a remote change of gem_type
    // changes the type that analytics receives too.
    std::string GetProductType() const override { return gemType_ + "_pack"; }
    ProductListing GetListing() const override;
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    std::string gemType_;
    // Amount granted by one activation, not multiplied by anything.
    int32_t count_;
};

} // namespace MarrowgateUtils::Internal
