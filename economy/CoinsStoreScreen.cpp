/*
 * Works out how many coin packs cover a shortfall, asks the player, and buys them one by one.
 * ShowScreen either opens the dialog through Appear or, when nothing needs to be or can be bought,
 * goes straight to HideDialog. OkDialog starts the purchases and the platform's events count them;
 * the last success or the first failure ends the sale. HideDialog is the single way out: it starts
 * Close, which runs the callback, destroys the object and returns the screen lock.
 */
#include "economy/CoinsStoreScreen.h"

#include <cmath>

#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/StoreParams.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {
MarrowgateUtils::IStore* Store() { return Services::GetInstance().GetStore(); }

const std::string& CoinsSku() {
    // An empty result is not taken as final: the lookup runs again on the next call.
    if (CoinsStoreScreen::coinsSku.empty())
        CoinsStoreScreen::coinsSku = StoreParams::GetSKU("coinsPack1").value_or("");
    return CoinsStoreScreen::coinsSku;
}
} // namespace

void CoinsStoreScreen::Awake() {
    if (cg == nullptr) cg = GetComponent<engine::CanvasGroup>();
    SetInteractable(false);
}

void CoinsStoreScreen::OnDestroy() { Listen(false); }

void CoinsStoreScreen::CalculateRequiredGemsAndProductCount(int32_t requiredCoins,
                                                            int32_t& requiredGems,
                                                            int32_t& transactionsCount) {
    MarrowgateUtils::IStore* store = Store();
    // Zeroed first, so that a pack which grants nothing comes out as no packs, which ShowScreen
    // treats as a refusal.
    requiredGems = 0;
    transactionsCount = 0;
    if (store == nullptr) return;
    if (transactionProduct.sku.empty()) transactionProduct = store->GetProductListing(CoinsSku());
    if (transactionProduct.gainCount <= 0) {
        MarrowgateUtils::Log::e("CoinsStoreScreen: the coins pack {0} grants nothing", CoinsSku());
        return;
    }
    // Part packs round up: needing 1000 with 350 owned and 300 to a pack, 650 / 300 is 2.17, so 3
    // packs, which at 20 gems each cost 60. A balance above the need makes this negative, and the
    // max turns the count into 0.
    const float lacking = static_cast<float>(requiredCoins - store->GetVCCount(StoreScreen::COINS));
    transactionsCount =
        std::max(0, static_cast<int32_t>(
                        std::ceil(lacking / static_cast<float>(transactionProduct.gainCount))));
    requiredGems = transactionsCount * static_cast<int32_t>(transactionProduct.price);
}

void CoinsStoreScreen::ShowScreen(double requiredCoins, double maxGems,
                                  StoreScreen::Callback onDone) {
    // Stored before the checks, since the early exits also answer through it.
    callback = std::move(onDone);
    MarrowgateUtils::IStore* store = Store();
    if (store == nullptr) return HideDialog(false);
    if (store->GetVCCount(StoreScreen::COINS) >= requiredCoins) return HideDialog(true);
    int32_t requiredGems = 0;
    // The member itself is the out parameter here, so Appear and OkDialog work with the same count
    // that is checked against the gems below.
    CalculateRequiredGemsAndProductCount(static_cast<int32_t>(requiredCoins), requiredGems,
                                         transactionsCount);
    if (transactionsCount <= 0 || store->GetVCCount(StoreScreen::GEMS) < requiredGems ||
        !store->CanPurchase(CoinsSku()) || (maxGems >= 0 && maxGems < requiredGems)) {
        GameEventDispatcher::NotEnoughGems();
        return HideDialog(false);
    }
    StartRoutine(Appear());
}

void CoinsStoreScreen::ShowScreen(const MarrowgateUtils::ProductListing& listing,
                                  StoreScreen::Callback onDone) {
    if (listing.currency.value_or("") != StoreScreen::COINS) {
        callback = std::move(onDone);
        return HideDialog(false);
    }
    ShowScreen(listing.price, -1, std::move(onDone));
}

engine::Routine CoinsStoreScreen::Appear() {
    ScreenCanvas::Show(false);
    SetInteractable(false);
    std::string format = COINS_STORE_MESSAGE;
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        format = i18n->LocalizeString(COINS_STORE_MESSAGE);
    // Coins fill {0} in the message and gems fill {1}, so a translation has to number its
    // placeholders that way.
    const int32_t coins = transactionsCount * transactionProduct.gainCount;
    const double gems = transactionProduct.price * transactionsCount;
    if (dialogText != nullptr) dialogText->SetText(engine::Format(format, coins, gems));
    for (const auto& element : transitionElements)
        if (element != nullptr) element->Enter();
    co_await Utils::WaitUnscaledTime(transitionDuration);
    SetInteractable(true);
}

void CoinsStoreScreen::OkDialog() {
    if (transactionInProgress || closing_) return;
    MarrowgateUtils::IStore* store = Store();
    if (store == nullptr) return;
    // The flag, the counter and the subscriptions come before the first purchase, because its
    // result can arrive inside StartPurchase.
    transactionInProgress = true;
    transactionsCounter = 0;
    Listen(true);
    const engine::Ref<CoinsStoreScreen> self(this);
    // Packs paid in gems are settled inside each call; a failure stops the rest.
    for (int32_t i = 0; i < transactionsCount && self != nullptr && transactionInProgress; ++i)
        store->StartPurchase(CoinsSku());
}

void CoinsStoreScreen::CancelDialog() {
    // Once buying has begun a cancel is ignored, so the callback cannot report failure while packs
    // are still being settled.
    if (transactionInProgress || closing_) return;
    HideDialog(false);
}

void CoinsStoreScreen::OnPurchaseSuccess(const std::string& sku) {
    // The result of another product's purchase must not count as a pack.
    if (sku != CoinsSku()) return;
    ++transactionsCounter;
    if (MarrowgateUtils::IStore* store = Store()) {
        const MarrowgateUtils::ProductListing listing = store->GetProductListing(sku);
        const std::string paid = listing.currency.value_or("");
        if (paid == StoreScreen::GEMS)
            GameEventDispatcher::OnGemsChanged.Raise(store->GetVCCount(StoreScreen::GEMS));
        else if (paid == StoreScreen::COINS)
            GameEventDispatcher::OnCoinsChanged.Raise(store->GetVCCount(StoreScreen::COINS));
    }
    GameEventDispatcher::CurrencyBought();
    // With 3 packs, the first two successes return here and the third closes the dialog.
    if (transactionsCounter < transactionsCount) return;
    Listen(false);
    transactionInProgress = false;
    HideDialog(true);
}

void CoinsStoreScreen::OnPurchaseFailed(const std::string& sku) {
    if (sku != CoinsSku()) return;
    Listen(false);
    MarrowgateUtils::Log::e("Error buying {0}", sku);
    // Clearing this also ends the loop in OkDialog. Nothing here takes back earlier packs: if the
    // second of three fails, the first stays bought and the callback still gets false.
    transactionInProgress = false;
    HideDialog(false);
}

void CoinsStoreScreen::HideDialog(bool success) {
    // The first close wins and later ones are dropped, which keeps the callback to one call.
    if (closing_) return;
    closing_ = true;
    StartRoutine(Close(success));
}

engine::Routine CoinsStoreScreen::Close(bool success) {
    ScreenCanvas::Show(true);
    SetInteractable(false);
    for (const auto& element : transitionElements)
        if (element != nullptr) element->Exit();
    co_await Utils::WaitUnscaledTime(transitionDuration);
    // Moved out of the member before it is called, so a callback that comes back to this dialog
    // finds none left to run. It runs while the object still exists and before the screen lock is
    // returned.
    StoreScreen::Callback done = std::move(callback);
    callback = nullptr;
    if (done) done(success);
    Pool::Destroy(gameObject());
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

void CoinsStoreScreen::SetInteractable(bool value) {
    if (cg != nullptr) cg->SetInteractable(value);
}

void CoinsStoreScreen::Listen(bool on) {
    // A repeated call changes nothing, as when OnDestroy follows a finished sale. A second
    // subscription would count each pack twice.
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        PlatformServices::OnPurchaseSuccess.Add(this, &CoinsStoreScreen::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Add(this, &CoinsStoreScreen::OnPurchaseFailed);
    } else {
        PlatformServices::OnPurchaseSuccess.Remove(this, &CoinsStoreScreen::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Remove(this, &CoinsStoreScreen::OnPurchaseFailed);
    }
}
