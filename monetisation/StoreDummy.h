#pragma once

#include <set>
#include <string>

#include "monetisation/StoreImpl.h"

namespace MarrowgateUtils {

// Works without the plugin: remembers the SKUs and logs; a purchase never gets an answer.
class StoreDummy final : public IStoreImpl {
public:
    void RegisterProduct(const std::string& sku, bool consumable) override;
    void Init() override {}
    bool IsReady() const override { return true; }
    void StartPurchase(const std::string&) override {}
    void RestorePurchases() override;
    void RequestReview() override;
    bool IsFirstInstall() const override { return false; }

    const std::set<std::string>& validSkus() const { return validSkus_; }

private:
    std::set<std::string> validSkus_;
};

} // namespace MarrowgateUtils
