/*
 * Declares the real-money product whose effect is a single feature flag, along with the store
 * details that only this kind keeps.
 */
#pragma once

#include <cstdint>

#include "monetisation/ProductInApp.h"

namespace MarrowgateUtils::Internal {

// A feature bought for real money; the platform may also withdraw it.
class ProductInAppFeature final : public ProductInApp {
public:
    ProductInAppFeature(std::string sku, std::string feature);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "feature"; }
    void UpdateListing(const MessageProductListing& msg) override;
    ProductListing GetListing() const override;
    const std::optional<std::string>& GetCategory() const { return category_; }
    std::string ToString() const override;

protected:
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    // Key into the memento's features; a remote update can change it.
    std::string feature_;
    // This field and the intro fields below are filled by UpdateListing and read by GetListing;
    // before the first listing message they hold these defaults.
    std::optional<std::string> storeCountry_;
    int32_t introPresent_ = 0;
    int32_t introNumberOfPeriods_ = 0;
    double introPrice_ = 0;
    std::optional<std::string> introDisplayPrice_;
    int32_t introNumberOfUnits_ = 0;
    int32_t introIsMonthly_ = 0;
};

} // namespace MarrowgateUtils::Internal
