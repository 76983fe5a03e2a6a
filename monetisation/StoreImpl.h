#pragma once

#include <string>

namespace MarrowgateUtils {

// The store's adapter to the platform store. Results come back as platform messages.
class IStoreImpl {
public:
    virtual ~IStoreImpl() = default;
    // Consumable products can be bought again and again; features cannot.
    virtual void RegisterProduct(const std::string& sku, bool consumable) = 0;
    virtual void Init() = 0;
    // The platform store can sell.
    virtual bool IsReady() const = 0;
    virtual void StartPurchase(const std::string& sku) = 0;
    virtual void RestorePurchases() = 0;
    virtual void RequestReview() = 0;
    virtual bool IsFirstInstall() const = 0;
};

} // namespace MarrowgateUtils
