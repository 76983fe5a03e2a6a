#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/MultiHashSet.h"

namespace MarrowgateUtils {
class IStore;
}

// Store products paid in coins or gems, collected while the player chooses and bought together
// at checkout. The HUD counters show the balance less the cart's totals while the currency is
// interactive. A plain object owned by whoever fills it.
class ShoppingCart {
public:
    using SkuSet = MultiHashSet<std::string>;
    // Called once at the end of a checkout with the products bought and those refused; the sets
    // are emptied right after it returns, so a callback that keeps them copies them.
    using CheckoutCallback =
        std::function<void(const SkuSet& successSkus, const SkuSet& failedSkus)>;
    using Sku = std::optional<std::string>;

    // The SKUs of avatar copies: a prefix, then the avatar's name.
    static constexpr const char* ORANGE_AVATAR_SKU = "boost.orange_avatar_";
    static constexpr const char* PARTY_AVATAR_SKU = "boost.party_avatar_";

    // Set once the player first picks avatars with their price shown on the counters.
    static inline bool interactiveCurrency = false;

    // Bound to the store of the services.
    ShoppingCart();
    explicit ShoppingCart(MarrowgateUtils::IStore* store);

    int32_t gemsPrice() const { return gemsPrice_; }
    int32_t coinsPrice() const { return coinsPrice_; }

    void AddProduct(const std::string& sku);
    // One copy, when the cart holds one.
    void RemoveProduct(const std::string& sku);
    bool HasProduct(const std::string& sku) const { return skuCart_.Contains(sku); }
    // Whether the cart with addSku added and restSku taken out can be bought now.
    bool CanPurchase(const Sku& addSku, const Sku& restSku) const;
    // The cart's total in "gems" or "coins"; 0 for any other currency.
    int32_t GetCurrency(const std::string& currency) const;
    // The total in a currency leaving out every copy of restSku, with addSku added.
    int32_t GetCartPrice(const std::string& currency, const Sku& addSku, const Sku& restSku) const;
    // Every copy, repeats included.
    std::vector<std::string> GetProducts() const;
    // Buys every product the store can sell now; does nothing at all when the whole cart cannot
    // be bought.
    void Checkout(CheckoutCallback callback);
    // Empties the cart and drops the copies it held in the avatars' stock.
    void Clean();

private:
    struct Price {
        double price = 0;
        std::string currency;
    };
    Price PriceOf(const std::string& sku) const;
    void AddToTotal(const std::string& sku, int32_t sign);
    void ShowOnCounters(const std::string& currency) const;
    static void SetCounters(int32_t gems, int32_t coins);
    // A copy the store refused was never sold: the spare copy it lent the cart goes back.
    static void TakeBackRefusedCopy(const std::string& sku);

    MarrowgateUtils::IStore* store_ = nullptr;
    SkuSet skuCart_;
    SkuSet success_;
    SkuSet failed_;
    CheckoutCallback checkoutCallback_;
    int32_t gemsPrice_ = 0;
    int32_t coinsPrice_ = 0;
};
