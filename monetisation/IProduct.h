#pragma once

#include <optional>
#include <string>

#include "monetisation/ProductListing.h"
#include "services/IRemoteConfigReceiver.h"

namespace MarrowgateUtils {
class Store;
class Analytics;
class IStoreImpl;
class MessageProductListing;
struct StoreMemento;
} // namespace MarrowgateUtils

namespace MarrowgateUtils::Internal {

// A product of the store's catalogue.
class IProduct : public IRemoteConfigReceiver {
public:
    // Declares a real-money SKU to the platform store and the currencies, features and timers
    // the product names to the record.
    virtual void Register(IStoreImpl& storeDelegate, StoreMemento& memento) = 0;
    // Not const: a rental's check brings its timer in the record up to date first.
    virtual bool CanPurchase(StoreMemento& memento) = 0;
    // `active` is false only when the platform withdraws the product.
    virtual void Activate(StoreMemento& memento, bool active, Analytics* analytics) = 0;
    virtual std::string GetProductType() const = 0;
    virtual const std::string& GetSku() const = 0;
    virtual void SetReferencePrice(double price) = 0;
    virtual void SetReferenceCategory(const std::string& category) = 0;
    virtual double GetReferencePrice() const = 0;
    // Starts the purchase; false when the product refused before paying.
    virtual bool purchaseIntent(Store& store, IStoreImpl& storeDelegate) = 0;
    virtual void UpdateListing(const MessageProductListing& msg) = 0;
    virtual ProductListing GetListing() const = 0;
    // The listing's price alone: asked for every frame, when the listing's texts are not.
    virtual double GetPrice() const { return GetListing().price; }
    virtual void SetOnSale(double salePrice) = 0;
    virtual void ResetPriceFactor(float factor) = 0;
    virtual float GetPriceFactor() const = 0;
    void SetOrderId(const std::string& id) { orderId_ = id; }
    const std::optional<std::string>& GetOrderId() const { return orderId_; }
    virtual std::string ToString() const = 0;
    // Paid with real money through the platform store.
    virtual bool IsRealMoney() const = 0;

private:
    std::optional<std::string> orderId_;
};

} // namespace MarrowgateUtils::Internal
