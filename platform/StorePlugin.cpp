#include "platform/StorePlugin.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {
void Grant(const MessageSender& send, const std::string& sku, const std::string& orderId) {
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

void DesktopStore::StartPurchase(const std::string& sku) {
    if (!ready_ || skus_.count(sku) == 0) {
        send_("SendPurchaseFailed", sku);
        return;
    }
    Grant(send_, sku, "desktop." + std::to_string(++orders_));
}

void FakeStore::StartPurchase(const std::string& sku) {
    Record("StartPurchase", sku);
    if (purchaseAnswer == Answer::Approve)
        Grant(send_, sku, "fake.order");
    else if (purchaseAnswer == Answer::Refuse)
        send_("SendPurchaseFailed", sku);
}

} // namespace platform
