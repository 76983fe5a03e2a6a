/*
 * Collects SKUs, repeats included, beside running coin and gem totals that are mirrored on the HUD
 * counters, and buys them together. Adding or removing a product changes the set first and the
 * total after it. Checkout tests the whole cart, buys copy by copy, takes back the avatar copies
 * that were refused, persists the remaining temporal stock, and reports to the callback once the
 * cart is empty. Clean is the other way out: it drops the selection and its temporal stock.
 */
#include "economy/ShoppingCart.h"

#include <cmath>
#include <string_view>

#include "avatars/AvatarSettings.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyUI.h"
#include "economy/UnlockManager.h"
#include "monetisation/IStore.h"
#include "monetisation/Saturate.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"

using MarrowgateUtils::IStore;
using MarrowgateUtils::SaturatingAdd;
using MarrowgateUtils::Services;

namespace {

// Drops the fraction: 4.9 gives 4. The negated test also catches NaN, for which the comparison is
// false, so NaN and prices too large for int32_t give 0 instead of an undefined cast.
int32_t Truncated(double price) {
    if (!(std::fabs(price) < 2147483647.0)) return 0;
    return static_cast<int32_t>(price);
}

// Halves go away from zero, so 4.5 gives 5. The largest price the guard lets through rounds to
// 2147483647 at most, which still fits.
int32_t Rounded(double price) {
    if (!(std::fabs(price) < 2147483647.0)) return 0;
    return static_cast<int32_t>(std::lround(price));
}

// The settings of the avatar a copy's SKU names, or none.
AvatarSettings* AvatarOfSku(const std::string& sku) {
    for (std::string_view prefix :
         {ShoppingCart::ORANGE_AVATAR_SKU, ShoppingCart::PARTY_AVATAR_SKU}) {
        // The rest of the SKU is the lookup key: "boost.party_avatar_X" asks for the settings of
        // "X".
        if (sku.starts_with(prefix)) return AvatarSettings::GetSettings(sku.substr(prefix.size()));
    }
    return nullptr;
}

// Tells whether a checkout has avatar stock to settle, and so whether a second save is needed.
bool AnyTemporalStock() {
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic())
        if (settings->temporalStock != 0) return true;
    return false;
}

} // namespace

// A cart made before the services are ready gets no store and does not look for one later: its
// prices read as 0 with no currency, and CanPurchase refuses.
ShoppingCart::ShoppingCart()
    : store_(Services::FullInitReady() ? Services::GetInstance().GetStore() : nullptr) {}

ShoppingCart::ShoppingCart(IStore* store) : store_(store) {}

ShoppingCart::Price ShoppingCart::PriceOf(const std::string& sku) const {
    if (store_ == nullptr) return {};
    MarrowgateUtils::ProductListing listing = store_->GetProductListing(sku);
    // A listing without a currency gets an empty one, which matches neither coins nor gems and so
    // adds nothing to the totals.
    return {listing.price, listing.currency.value_or("")};
}

void ShoppingCart::AddProduct(const std::string& sku) {
    skuCart_.Add(sku);
    AddToTotal(sku, +1);
}

void ShoppingCart::RemoveProduct(const std::string& sku) {
    // Without this check, removing a SKU the cart does not hold would still take its price off the
    // total.
    if (!skuCart_.Contains(sku)) return;
    skuCart_.Remove(sku);
    AddToTotal(sku, -1);
}

void ShoppingCart::AddToTotal(const std::string& sku, int32_t sign) {
    const Price p = PriceOf(sku);
    const int32_t price = sign * Truncated(p.price);
    if (p.currency == CoinGiver::GEMS_TYPE) {
        gemsPrice_ = SaturatingAdd(gemsPrice_, price);
    } else if (p.currency == CoinGiver::COIN_TYPE) {
        coinsPrice_ = SaturatingAdd(coinsPrice_, price);
    } else {
        // A product in some other currency stays in the cart but changes no total and no counter.
        return;
    }
    ShowOnCounters(p.currency);
}

void ShoppingCart::ShowOnCounters(const std::string& currency) const {
    GeneralUI* hud = GeneralUI::Instance();
    if (hud == nullptr) return;
    if (currency == CoinGiver::GEMS_TYPE) {
        // While the currency is not interactive the counter is told 0, so the cart does not lower
        // the balance shown.
        if (hud->gemsUI != nullptr) hud->gemsUI->SetCartValue(interactiveCurrency ? gemsPrice_ : 0);
    } else if (hud->coinsUI != nullptr) {
        hud->coinsUI->SetCartValue(interactiveCurrency ? coinsPrice_ : 0);
    }
}

void ShoppingCart::SetCounters(int32_t gems, int32_t coins) {
    GeneralUI* hud = GeneralUI::Instance();
    if (hud == nullptr) return;
    if (hud->gemsUI != nullptr) hud->gemsUI->SetCartValue(gems);
    if (hud->coinsUI != nullptr) hud->coinsUI->SetCartValue(coins);
}

bool ShoppingCart::CanPurchase(const Sku& addSku, const Sku& restSku) const {
    if (store_ == nullptr) return false;
    bool ok = true;
    // Every copy is asked, also after a refusal.
    for (const std::string& sku : skuCart_) {
        if (restSku && sku == *restSku) continue;
        // The store call stands left of && so that an earlier refusal cannot short-circuit it
        // away.
        ok = store_->CanPurchase(sku) && ok;
    }
    int32_t extraGems = 0, extraCoins = 0;
    auto extra = [&](const std::string& sku, int32_t sign) {
        const Price p = PriceOf(sku);
        if (p.currency == CoinGiver::GEMS_TYPE) extraGems += sign * Rounded(p.price);
        if (p.currency == CoinGiver::COIN_TYPE) extraCoins += sign * Rounded(p.price);
    };
    if (addSku) {
        ok = store_->CanPurchase(*addSku) && ok;
        extra(*addSku, +1);
    }
    if (restSku) extra(*restSku, -1);
    if (!ok) return false;
    // Summed in 64 bits, because a saturated total of 2147483647 plus an extra 50 would overflow
    // int32_t.
    const int64_t gemsNeeded = static_cast<int64_t>(extraGems) + gemsPrice_;
    const int64_t coinsNeeded = static_cast<int64_t>(extraCoins) + coinsPrice_;
    // The sum is held against the balance: copies at 30 and 40 gems with 60 in hand fail, since 60
    // is less than 70.
    if (store_->GetVCCount(CoinGiver::GEMS_TYPE) < gemsNeeded) return false;
    return store_->GetVCCount(CoinGiver::COIN_TYPE) >= coinsNeeded;
}

int32_t ShoppingCart::GetCurrency(const std::string& currency) const {
    if (currency != CoinGiver::GEMS_TYPE && currency != CoinGiver::COIN_TYPE) return 0;
    int32_t total = 0;
    // Works from the current listings, not from the running totals, so a price that changed after
    // the product was added shows up here.
    for (const std::string& sku : skuCart_) {
        const Price p = PriceOf(sku);
        if (p.currency == currency) total = SaturatingAdd(total, Rounded(p.price));
    }
    return total;
}

int32_t ShoppingCart::GetCartPrice(const std::string& currency, const Sku& addSku,
                                   const Sku& restSku) const {
    double total = 0;
    for (const std::string& sku : skuCart_) {
        if (restSku && sku == *restSku) continue;
        const Price p = PriceOf(sku);
        if (p.currency == currency) total += p.price;
    }
    if (addSku) {
        const Price p = PriceOf(*addSku);
        if (p.currency == currency) total += p.price;
    }
    // The fraction is dropped once, from the sum: two copies at 2.5 give 5, not 4.
    return Truncated(total);
}

std::vector<std::string> ShoppingCart::GetProducts() const {
    return std::vector<std::string>(skuCart_.begin(), skuCart_.end());
}

// Does nothing for a SKU without either avatar prefix, so every refused product can be passed in.
void ShoppingCart::TakeBackRefusedCopy(const std::string& sku) {
    AvatarSettings* settings = AvatarOfSku(sku);
    // Only a copy the cart added comes back out; the player's saved copies stay theirs.
    if (settings != nullptr && settings->temporalStock > 0)
        UnlockManager::ConsumeTemporalStock(*settings);
}

// When the cart cannot be bought this returns with the cart untouched and the callback never
// called, so a caller cannot count on hearing back.
void ShoppingCart::Checkout(CheckoutCallback callback) {
    if (!CanPurchase(std::nullopt, std::nullopt)) return;
    UnlockManager* unlocks = UnlockManager::Instance();
    // With nothing to buy, the callback still runs and gets two empty sets, after the temporal
    // stock is persisted.
    if (callback && skuCart_.Count() == 0) {
        if (unlocks != nullptr) unlocks->PersistTemporalStock();
        callback(success_, failed_);
        return;
    }
    checkoutCallback_ = std::move(callback);
    // A purchase settles inside StartPurchase, so each copy is judged on the balance the earlier
    // ones left; handlers of the purchase events may touch the cart, so walk a copy of it.
    for (const std::string& sku : GetProducts()) {
        if (store_->CanPurchase(sku)) {
            success_.Add(sku);
            store_->StartPurchase(sku);
        } else {
            failed_.Add(sku);
        }
    }
    // Only what was sold becomes the player's for good.
    for (const std::string& sku : failed_) TakeBackRefusedCopy(sku);
    // Read before PersistTemporalStock, because the question is whether there is stock for that
    // call to settle.
    const bool stockChanged = AnyTemporalStock();
    if (unlocks != nullptr) unlocks->PersistTemporalStock();
    // The purchases saved before the stock changed; save again so neither is kept alone.
    if (stockChanged && Services::FullInitReady())
        Services::GetInstance().GetPersistentStorage().SaveAll();
    // Emptied before the callback runs, so the callback finds an empty cart with zero totals and
    // may start filling it again.
    skuCart_.Clear();
    gemsPrice_ = 0;
    coinsPrice_ = 0;
    SetCounters(0, 0);
    // Moved to a local first, so a callback that sets checkoutCallback_ again does not replace the
    // function that is running.
    CheckoutCallback done = std::move(checkoutCallback_);
    checkoutCallback_ = nullptr;
    if (done) done(success_, failed_);
    // The result sets are members and must be empty before the next checkout, or its report would
    // include these products.
    failed_.Clear();
    success_.Clear();
}

void ShoppingCart::Clean() {
    skuCart_.Clear();
    gemsPrice_ = 0;
    coinsPrice_ = 0;
    SetCounters(0, 0);
    if (UnlockManager* unlocks = UnlockManager::Instance()) unlocks->ClearTemporalStock();
}
