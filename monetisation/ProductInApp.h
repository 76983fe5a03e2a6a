#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monetisation/IProduct.h"

namespace MarrowgateUtils::Internal {

class RemoteValue;

// What every product sold for real money shares: the platform store sells it and lists its
// price; the reference price, in which the player's spend is counted, comes from the catalogue.
class ProductInApp : public IProduct {
public:
    explicit ProductInApp(std::string sku) : sku_(std::move(sku)) {}

    bool CanPurchase(StoreMemento&) override { return true; }
    const std::string& GetSku() const override { return sku_; }
    // Below 0 counts as 0, so no purchase lowers the spend.
    void SetReferencePrice(double price) override { referencePrice_ = price > 0 ? price : 0; }
    void SetReferenceCategory(const std::string& category) override { category_ = category; }
    double GetReferencePrice() const override { return referencePrice_; }
    // Hands the purchase to the platform store; the result comes back as messages.
    bool purchaseIntent(Store& store, IStoreImpl& storeDelegate) override;
    void UpdateListing(const MessageProductListing& msg) override;
    ProductListing GetListing() const override;
    void SetOnSale(double) override {}
    void ResetPriceFactor(float) override {}
    float GetPriceFactor() const override { return 1; }
    bool IsRealMoney() const override { return true; }
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;

protected:
    virtual bool UpdateOwnParam(const std::string&, const RemoteValue&) { return false; }

    std::string sku_;
    double referencePrice_ = 0;
    std::optional<std::string> displayPrice_;
    double price_ = 0;
    std::optional<std::string> category_;
    std::optional<std::string> currency_;
};

} // namespace MarrowgateUtils::Internal
