/*
 * Shared behaviour of products paid for in game currency. CanPurchase, purchaseIntent and
 * GetListing all take the price from the virtual CalcPayCount, so a subclass that scales or caps
 * it changes the three together. A sale replaces the base price, and scaling then works from the
 * new one. Remote updates handle the payment keys here and pass the rest to the subclass.
 */
#include "monetisation/ProductInGame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils::Internal {

ProductInGame::ProductInGame(std::string sku, std::string payGemType, int32_t payCount)
    : sku_(std::move(sku)), payGemType_(std::move(payGemType)), payCount_(payCount) {}

void ProductInGame::Register(IStoreImpl&, StoreMemento& memento) {
    memento.CheckGemInit(payGemType_);
}

bool ProductInGame::CanPurchase(StoreMemento& memento) {
    auto it = memento.gems.find(payGemType_);
    // A currency without an entry counts as a balance of 0, which still covers a price of 0.
    const int32_t balance = it == memento.gems.end() ? 0 : it->second;
    return balance >= CalcPayCount() && CanPurchaseOwn(memento);
}

bool ProductInGame::purchaseIntent(Store& store, IStoreImpl&) {
    store.ConsumeGemsToActivateProduct(payGemType_, CalcPayCount(), *this);
    return true;
}

ProductListing ProductInGame::GetListing() const {
    ProductListing l;
    const int32_t price = CalcPayCount();
    l.sku = sku_;
    l.displayPrice = std::to_string(price);
    l.price = price;
    l.currency = payGemType_;
    l.onSale = onSale_;
    l.originalPrice = originalPrice_;
    return l;
}

void ProductInGame::SetOnSale(double salePrice) {
    // Only the first sale counts; a second would record the sale price as the original one.
    if (onSale_) return;
    originalPrice_ = payCount_;
    const double clamped = std::clamp(std::trunc(salePrice), 0.0,
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    // std::clamp lets NaN through, and casting NaN to an integer is undefined. With a base of 100,
    // a sale price of 79.9 gives payCount_ 79 and originalPrice_ 100.
    payCount_ = std::isnan(clamped) ? 0 : static_cast<int32_t>(clamped);
    onSale_ = true;
}

int32_t ProductInGame::Scaled(float factor, float base) {
    const float p = std::ceil(factor * base);
    if (!(p > 0)) return 0; // negative, zero or not a number
    // As a float the limit rounds up to 2147483648, so this catches every value the cast below
    // could not hold. In the normal case 1.5 × 5 = 7.5 becomes 8.
    if (p >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(p);
}

std::string ProductInGame::PayText() const {
    return ", payGemType = " + payGemType_ + ", payCount = " + std::to_string(payCount_);
}

bool ProductInGame::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                          const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& key = path[idx];
    const RemoteValue v(value);
    if (key == "pay_gem_type") {
        v.ReadString(key, payGemType_);
        return true;
    }
    if (key == "pay_count") {
        v.ReadInt(key, payCount_);
        return true;
    }
    if (key == "sale_price") {
        int32_t sale = 0;
        if (v.ReadInt(key, sale)) SetOnSale(sale);
        return true;
    }
    return UpdateOwnParam(key, v);
}

} // namespace MarrowgateUtils::Internal
