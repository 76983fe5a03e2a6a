#include "platform/StorePlugin.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {
void Reply(const MessageSender& send, PurchaseAnswer answer, const std::string& sku,
           const std::string& orderId) {
    if (answer == PurchaseAnswer::Silent) return;
    if (answer == PurchaseAnswer::Refuse) {
        send("SendPurchaseFailed", sku);
        return;
    }
    // The activation comes first, so balances are settled when the success is raised.
    send("SendProductActivation", nlohmann::json{{"sku", sku},
                                                 {"active", true},
                                                 {"restoring", false},
                                                 {"orderId", orderId},
                                                 {"storeName", "desktop"}}
                                      .dump());
    send("SendPurchaseSuccess", sku);
}
} // namespace

void DesktopStore::Init() {
    ready_ = true;
    for (const std::string& sku : skus_) {
        send_("SendProductListing", nlohmann::json{{"sku", sku},
                                                   {"displayPrice", "Free"},
                                                   {"price", 0.0},
                                                   {"currency", "USD"},
                                                   {"storeCountry", "desktop"}}
                                        .dump());
    }
}

void DesktopStore::StartPurchase(const std::string& sku) {
    if (!ready_ || skus_.count(sku) == 0) {
        send_("SendPurchaseFailed", sku);
        return;
    }
    Reply(send_, purchaseAnswer, sku, "desktop." + std::to_string(++orders_));
}

void FakeStore::StartPurchase(const std::string& sku) {
    Record("StartPurchase", sku);
    Reply(send_, purchaseAnswer, sku, "fake." + std::to_string(++orders_));
}

} // namespace platform
