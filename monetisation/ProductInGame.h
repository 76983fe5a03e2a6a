#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monetisation/IProduct.h"

namespace MarrowgateUtils::Internal {

class RemoteValue;

// What every product paid in game currency shares: the currency it costs, a base price, a sale,
// and payment through the store. Prices and pay counts below 0 count as 0, wherever they come
// from, so a purchase never adds currency.
class ProductInGame : public IProduct {
public:
    ProductInGame(std::string sku, std::string payGemType, int32_t payCount);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    bool CanPurchase(StoreMemento& memento) override;
    const std::string& GetSku() const override { return sku_; }
    void SetReferencePrice(double) override {}
    void SetReferenceCategory(const std::string&) override {}
    double GetReferencePrice() const override { return 0; }
    // Pays through the store, which reports success or failure itself.
    bool purchaseIntent(Store& store, IStoreImpl& storeDelegate) override;
    void UpdateListing(const MessageProductListing&) override {}
    ProductListing GetListing() const override;
    double GetPrice() const override { return CalcPayCount(); }
    void SetOnSale(double salePrice) override;
    void ResetPriceFactor(float) override {}
    float GetPriceFactor() const override { return 1; }
    bool IsRealMoney() const override { return false; }
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;

    // The current price.
    virtual int32_t CalcPayCount() const { return BasePrice(); }
    const std::string& GetPayGemType() const { return payGemType_; }

protected:
    // The kind's own remote keys; false for a key it does not know.
    virtual bool UpdateOwnParam(const std::string&, const RemoteValue&) { return false; }
    // The kind's own condition beside the balance.
    virtual bool CanPurchaseOwn(StoreMemento&) { return true; }
    int32_t BasePrice() const { return payCount_ > 0 ? payCount_ : 0; }
    // ceil(factor × base) in 32-bit floats, never below 0.
    static int32_t Scaled(float factor, float base);
    // The fields of the debugging text, from after the SKU.
    std::string PayText() const;

    std::string sku_;
    std::string payGemType_;
    int32_t payCount_;
    bool onSale_ = false;
    double originalPrice_ = 0;
};

} // namespace MarrowgateUtils::Internal
