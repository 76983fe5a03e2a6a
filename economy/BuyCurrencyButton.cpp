/*
 * Runs one store purchase from the button press to the updated counters. Initialize must come
 * first, since it fetches the store and the product that Buy needs. Buy then listens for the
 * store's answer, locks the screen, freezes the counters and starts a timeout. Success, failure or
 * the timeout ends the wait, and each gives back the screen and the counters in its own way. The
 * flags for listening and for having timed out tell a timely answer from a late one.
 */
#include "economy/BuyCurrencyButton.h"

#include "core/GameEventDispatcher.h"
#include "economy/StoreParams.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/PlatformServices.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {
const int buyHash = engine::Animator::StringToHash("Buy");
const int buySuccessHash = engine::Animator::StringToHash("BuySuccess");
const int buyFailedHash = engine::Animator::StringToHash("BuyFailed");

std::string Localized(const char* key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    // Without the localisation service the key itself is shown.
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

void Trigger(engine::Animator* animator, int hash) {
    if (animator != nullptr) animator->SetTrigger(hash);
}

void Dialog(const std::string& text) {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        maker->MakeDialog(text, nullptr, "OK_BTN", "CANCEL_BTN", true, true, true);
}

// A frozen counter stops following the real currency, so the amount does not jump before the
// bought items have flown in.
void Freeze(bool frozen) {
    GeneralUI* hud = GeneralUI::Instance();
    if (hud == nullptr) return;
    if (hud->gemsUI != nullptr) hud->gemsUI->SetUpdateInRealTime(!frozen);
    if (hud->coinsUI != nullptr) hud->coinsUI->SetUpdateInRealTime(!frozen);
}
} // namespace

void BuyCurrencyButton::Start() {
    // A function's static is initialised once, so the shared parameters are processed by the first
    // button to start and not again by the others.
    static const bool registered =
        (MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<BuyCurrencyButton>(), true);
    (void)registered;
    if (animator == nullptr) animator = GetComponent<engine::Animator>();
}

void BuyCurrencyButton::OnDestroy() {
    // A button destroyed while waiting takes its timeout with it, so it must release the lock
    // itself. After a timeout the lock is already gone, and releasing it again could undo someone
    // else's.
    if (listening_ && !timedOut_ && UIWidgetMaker::Instance() != nullptr)
        UIWidgetMaker::Instance()->LockScreen(false);
    Listen(false);
}

void BuyCurrencyButton::Initialize() {
    // These texts are shared by all the buttons, so each Initialize refreshes them for every one.
    cantPurchaseText = Localized(CANT_PURCHASE);
    failedGemsText = Localized(FAILED_GEMS);
    failedCoinsText = Localized(FAILED_COINS);
    failedGenericText = Localized(FAILED_GENERIC);
    shortOfCurrency = Localized(SHORT_OF_CURRENCY);
    store = Services::GetInstance().GetStore();
    sku = StoreParams::GetSKU(skuId).value_or("");
    // An unknown product leaves the sku empty, and Buy then does nothing beyond its sound.
    if (store == nullptr || sku.empty()) return;
    const MarrowgateUtils::ProductListing listing = store->GetProductListing(sku);
    currency = listing.currency.value_or("");
    gainType = listing.gainType.value_or("");
    gainCount = listing.gainCount;
    if (label != nullptr) label->SetText(engine::Format("{0:#,#}", gainCount));
    if (price != nullptr) price->SetText(listing.displayPrice.value_or(""));
}

void BuyCurrencyButton::Buy() {
    engine::Audio::PostEvent("sfx_ui_button", gameObject());
    // Still listening means an earlier purchase has no answer yet, even after its timeout, so a
    // second one cannot start on top of it.
    if (store == nullptr || sku.empty() || listening_) return;
    if (store->CanPurchase(sku)) {
        Trigger(animator.get(), buyHash);
        // Listening, the lock and the timeout are all in place before the store is asked, so even
        // an answer given during StartPurchase finds everything it has to undo.
        Listen(true);
        timedOut_ = false;
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(true);
        Freeze(true);
        waiting_ = StartRoutine(WaitForAnswer());
        store->StartPurchase(sku);
        return;
    }
    // The store refuses this product: for coins and gems the message has the currency filled in,
    // for anything else it is the general one.
    if (gainType == "coins" || gainType == "gems")
        Dialog(engine::Format(shortOfCurrency, currency));
    else
        Dialog(cantPurchaseText);
}

engine::Routine BuyCurrencyButton::WaitForAnswer() {
    // Real time: a platform store that lost the request must not keep the screen for ever.
    float waited = 0;
    while (waited < purchaseTimeOut) {
        waited += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // An answer has already ended the purchase, so there is nothing to give up on.
    if (!listening_) co_return;
    // Listening goes on after this, which lets a late success still reach the counters. With the
    // default of 30 seconds, a success at second 40 updates them without a flight.
    timedOut_ = true;
    engine::Trace::Emit("PurchaseResult", {{"sku", sku}, {"result", "timeout"}});
    Trigger(animator.get(), buyFailedHash);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    Thaw();
    FailedDialog();
}

void BuyCurrencyButton::OnPurchaseSuccess(const std::string& purchased) {
    // The purchase events reach every listening button, so answers for other products are passed
    // over.
    if (purchased != sku) return;
    // Stopped first, or the timeout could still report a failure for a purchase that succeeded.
    if (waiting_.IsRunning()) StopRoutine(waiting_);
    engine::Audio::PostEvent("sfx_ui_shop_purchase", gameObject());
    Trigger(animator.get(), buySuccessHash);
    Listen(false);
    if (timedOut_) {
        // The screen gave up on this purchase already; the store has granted it, once.
        GameEventDispatcher::CurrencyBought();
        UpdateCurrency();
        return;
    }
    if (gainType == "gems")
        StartRoutine(CurrencyFlow(true));
    else if (gainType == "coins")
        StartRoutine(CurrencyFlow(false));
    else {
        UpdateCurrency();
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    }
}

// Keeps the screen locked and the bought currency's counter frozen until the flying items have
// landed, then shows the real amounts.
engine::Routine BuyCurrencyButton::CurrencyFlow(bool gems) {
    GameEventDispatcher::CurrencyBought();
    GeneralUI* hud = GeneralUI::Instance();
    // A coin purchase brings the gem counter up to date at once, since only the coins have a
    // flight to wait for.
    if (!gems && hud != nullptr && hud->gemsUI != nullptr) hud->gemsUI->UpdateToRealCurrency();
    float seconds = 0;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        const engine::Vector3 from = transform()->position();
        seconds =
            gems ? maker->MakeGemsItems(gainCount, from) : maker->MakeCoinsItems(gainCount, from);
    }
    // Without a widget maker nothing flies and the wait is zero seconds.
    co_await engine::WaitForSecondsRealtime(seconds);
    UpdateCurrency();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

void BuyCurrencyButton::OnPurchaseFailed(const std::string& purchased) {
    if (purchased != sku) return;
    if (waiting_.IsRunning()) StopRoutine(waiting_);
    // Done before the late check, so a refusal after the timeout also makes the button usable
    // again.
    Listen(false);
    // A late refusal of a purchase already given up on changes nothing more.
    if (timedOut_) return;
    Trigger(animator.get(), buyFailedHash);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    FailedDialog();
    Thaw();
}

void BuyCurrencyButton::FailedDialog() {
    if (gainType == "coins")
        Dialog(failedCoinsText);
    else if (gainType == "gems")
        Dialog(failedGemsText);
    else
        Dialog(failedGenericText);
}

void BuyCurrencyButton::UpdateCurrency() {
    GeneralUI* hud = GeneralUI::Instance();
    if (hud == nullptr) return;
    if (hud->gemsUI != nullptr) {
        // The exact amount is set first, then the counter goes back to following the currency by
        // itself.
        hud->gemsUI->UpdateToRealCurrency();
        hud->gemsUI->SetUpdateInRealTime(true);
    }
    if (hud->coinsUI != nullptr) {
        hud->coinsUI->UpdateToRealCurrency();
        hud->coinsUI->SetUpdateInRealTime(true);
    }
}

void BuyCurrencyButton::Thaw() { Freeze(false); }

void BuyCurrencyButton::Listen(bool on) {
    // Repeated calls change nothing, so the handlers are never added twice and OnDestroy may call
    // this in any state.
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        PlatformServices::OnPurchaseSuccess.Add(this, &BuyCurrencyButton::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Add(this, &BuyCurrencyButton::OnPurchaseFailed);
    } else {
        PlatformServices::OnPurchaseSuccess.Remove(this, &BuyCurrencyButton::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Remove(this, &BuyCurrencyButton::OnPurchaseFailed);
    }
}
