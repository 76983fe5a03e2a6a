#pragma once

#include <memory>
#include <string>

#include "monetisation/StoreImpl.h"
#include "platform/StorePlugin.h"

namespace MarrowgateUtils {

// The adapter over the plugin's billing class; on this machine the plugin is the desktop
// billing stand-in.
class StoreAndroid final : public IStoreImpl {
public:
    StoreAndroid();
    explicit StoreAndroid(std::unique_ptr<platform::IStorePlugin> javaObj);

    void RegisterProduct(const std::string& sku, bool consumable) override {
        javaObj_->RegisterProduct(sku, consumable);
    }
    void Init() override { javaObj_->Init(); }
    bool IsReady() const override { return javaObj_->IsReady(); }
    void StartPurchase(const std::string& sku) override { javaObj_->StartPurchase(sku); }
    void RestorePurchases() override { javaObj_->RestorePurchases(); }
    // Opens the platform store's page of this application; the plugin takes no part.
    void RequestReview() override;
    bool IsFirstInstall() const override { return javaObj_->IsFirstInstall(); }

    static std::string ReviewPageUrl();

private:
    std::unique_ptr<platform::IStorePlugin> javaObj_;
};

} // namespace MarrowgateUtils
