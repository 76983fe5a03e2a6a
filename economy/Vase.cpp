/*
 * Takes a jar from tap to opening. Open turns away a jar that is locked, busy, used up or
 * unavailable, then starts a free opening directly or hands a paid one to BuyVase, which waits for
 * the store's success or failure event. A shortfall leads to the store screen instead, and a
 * successful answer there runs Open once more. Free and bought openings meet in StartOpening,
 * which runs the kind's OpenVase routine. The transactionInProgress flag spans the whole attempt
 * and keeps a second one out.
 */
#include "economy/Vase.h"

#include "avatars/AvatarSlot.h"
#include "core/CameraController.h"
#include "core/FollowIngameObject.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVase.h"
#include "economy/StoreScreen.h"
#include "economy/UnlockManager.h"
#include "economy/VaseTag.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/OverlayScreen.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {

// One shared do-nothing tap, as every jar starts with.
void NoClick() {}

// Falls back to the key itself when there is no localisation service, so the bubble still gets a
// text.
std::string Localize(const std::string& key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

MarrowgateUtils::IStore* Store() { return Services::GetInstance().GetStore(); }

} // namespace

Vase::Vase() : OnClick(&NoClick) {}

void Vase::Awake() {
    openings = 0;
    genie = Genie::currentGenie;
    genieDialogMng = GenieDialogMng::Instance();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        if (engine::GameObject* tag = maker->MakeVaseTag()) {
            vaseTag = tag->GetComponent<VaseTag>();
            if (auto* follow = tag->GetComponent<FollowIngameObject>())
                follow->Setup(vaseTagOrigin.get(), engine::Vector3::zero(),
                              engine::Vector2::zero());
        }
    }
}

void Vase::Start() {}

void Vase::OnDestroy() {
    if (vaseTag != nullptr) engine::Destroy(vaseTag->gameObject());
    StopListening();
}

void Vase::OnPointerClick(engine::PointerEventData& /*data*/) {
    OverlayScreen* overlay = OverlayScreen::Instance();
    // A blocked tap stops before the announcement, so neither the event's listeners nor OnClick
    // learn of it.
    if (overlay != nullptr && overlay->isEnabled() && !canClickOnOverlay) return;
    GameEventDispatcher::VaseClicked(this);
    if (OnClick) OnClick();
}

bool Vase::IsAvailable() const {
    // A coin jar's first opening needs nothing; once openings is 1 it needs at least one unlocked
    // avatar. A gem jar needs a won avatar from the first opening on.
    if (openings == 0 && GetCurrency() != "gems") return true;
    // A jar paid in gems sells spare copies of avatars won by unlock gems: the starting crew
    // alone does not open it.
    if (GetCurrency() == "gems") return UnlockManager::GetWonAvatarsCount() > 0;
    return UnlockManager::GetUnlockedAvatarsCount() > 0;
}

const std::string& Vase::GetCurrentSku() const {
    // With two products, openings 0 and 1 pick them in turn and 2 gives the empty name, which Open
    // treats as free.
    if (openings < 0 || openings >= SkusLength()) return NO_SKU;
    return skus[static_cast<size_t>(openings)];
}

double Vase::GetPrice() const {
    const std::string& sku = GetCurrentSku();
    MarrowgateUtils::IStore* store = Store();
    if (sku.empty() || store == nullptr) return 0;
    return store->GetProductPrice(sku);
}

void Vase::Open() {
    GameManager* manager = GameManager::Instance();
    CameraController* camera = CameraController::Instance();
    // These early returns are silent: no shake, no bubble and no trace line, unlike the refusals
    // further down.
    if (IsLocked() || openCoroutine.IsRunning() || openings >= maxOpenings || transactionInProgress)
        return;
    if (manager != nullptr && dynamic_cast<RewardAppearState*>(manager->gameState.get())) return;
    if (camera != nullptr && !camera->MovementIsDone()) return;

    if (!IsAvailable()) {
        if (genieDialogMng != nullptr) {
            genieDialogMng->ShowDialog(Localize(PLAY_MORE_TO_UNLOCK), 0);
            // The delayed call holds the dialog and not the jar, and tests it again because it may
            // be gone when the delay ends.
            StartRoutine(Utils::DelayedExecute(
                [dialog = genieDialogMng] {
                    if (dialog != nullptr) dialog->ClearDialog();
                },
                playMoreDelay, false));
        }
        if (animator != nullptr) animator->SetTrigger(shakeHash);
        Refuse("unavailable");
        return;
    }

    // From here on each way out has to clear this flag, at once or in the purchase handlers; left
    // set, it would make the jar ignore later attempts.
    transactionInProgress = true;
    if (manager != nullptr)
        for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
            if (slot != nullptr) slot->RecordSku();

    // A copy, because GetCurrentSku returns a reference that is good only until the jar changes.
    const std::string sku = GetCurrentSku();
    MarrowgateUtils::IStore* store = Store();
    if (sku.empty()) {
        StartOpening(0, GetCurrency());
        return;
    }
    // Never paid for clouds that could not come out.
    if (!HasRoomForOpening()) {
        if (animator != nullptr) animator->SetTrigger(shakeHash);
        transactionInProgress = false;
        Refuse("noRoom");
        return;
    }
    if (store != nullptr && store->CanPurchase(sku)) {
        BuyVase(sku);
        return;
    }

    // Short of currency.
    const MarrowgateUtils::ProductListing listing =
        store != nullptr ? store->GetProductListing(sku) : MarrowgateUtils::ProductListing{};
    if (genieDialogMng != nullptr) {
        // Read before the bubble is touched, since afterwards a dialog may be open either way. It
        // decides whether the delay ends by restoring the earlier text or by clearing the bubble.
        const bool bubbleOpen = genieDialogMng->GetCurrentDialog() != nullptr;
        genieDialogMng->SiwtchTextOrShowDialog(
            GenieDialogMng::DialogTypes::Standard,
            Localize(std::string(NOT_ENOUGH_CURRENCY) + listing.currency.value_or("")), 0);
        StartRoutine(Utils::DelayedExecute(
            [dialog = genieDialogMng, bubbleOpen] {
                if (dialog == nullptr) return;
                if (bubbleOpen)
                    dialog->ResetToOriginalDialogText();
                else
                    dialog->ClearDialog();
            },
            goToStoreDelay, false));
    }
    if (animator != nullptr) animator->SetTrigger(shakeHash);
    // Cleared before the store screen is called, because its answer comes back through Open, which
    // returns at once while the flag is set.
    transactionInProgress = false;
    Refuse("shortfall");
    // The store screen said the player could pay and still the store refuses: the attempt ends
    // here, with the jar closed, instead of sending the player round again.
    if (reopening_) return;
    // The screen may answer after the jar has gone, so the callback keeps a reference it can test
    // instead of a bare pointer.
    StoreScreen::GoToStoreScreen(listing, [self = engine::Ref<Vase>(this)](bool success) {
        if (self != nullptr) self->OnCoinsScreenReady(success);
    });
}

void Vase::OnCoinsScreenReady(bool success) {
    if (!success || reopening_) return;
    // Set only around this call, so that a second shortfall inside Open ends there and a later tap
    // can still reach the store screen.
    reopening_ = true;
    Open();
    reopening_ = false;
}

void Vase::BuyVase(const std::string& sku) {
    MarrowgateUtils::IStore* store = Store();
    if (store == nullptr) {
        transactionInProgress = false;
        return;
    }
    // Drops handlers left from an earlier purchase, so that one result is not handled twice. The
    // product name is stored and the handlers are added before StartPurchase, so an answer given
    // during that call is already heard and matched.
    StopListening();
    pendingSku_ = sku;
    listening_ = true;
    PlatformServices::OnPurchaseSuccess.Add(this, &Vase::BuySuccess);
    PlatformServices::OnPurchaseFailed.Add(this, &Vase::BuyFail);
    store->StartPurchase(sku);
}

void Vase::StopListening() {
    if (!listening_) return;
    listening_ = false;
    PlatformServices::OnPurchaseSuccess.Remove(this, &Vase::BuySuccess);
    PlatformServices::OnPurchaseFailed.Remove(this, &Vase::BuyFail);
}

void Vase::BuySuccess(const std::string& sku) {
    // Another flow's purchase: not this jar's to count.
    if (sku != pendingSku_) return;
    // The handlers go before the events below are raised, so nothing those events set off can
    // bring this purchase through here again.
    StopListening();
    MarrowgateUtils::IStore* store = Store();
    const std::string currency = GetCurrency();
    if (store != nullptr) {
        if (currency == "gems")
            GameEventDispatcher::OnGemsChanged.Raise(store->GetVCCount("gems"));
        else if (currency == "coins")
            GameEventDispatcher::OnCoinsChanged.Raise(store->GetVCCount("coins"));
    }
    // The balance event above depends on the jar's own currency; this one is raised for every
    // purchase that matches, even with no store to ask.
    GameEventDispatcher::OnCurrencyBought.Raise();
    const MarrowgateUtils::ProductListing listing =
        store != nullptr ? store->GetProductListing(sku) : MarrowgateUtils::ProductListing{};
    StartOpening(listing.price, listing.currency.value_or(currency));
}

void Vase::BuyFail(const std::string& sku) {
    if (sku != pendingSku_) return;
    StopListening();
    MarrowgateUtils::Log::e("Error buying {0}", sku);
    transactionInProgress = false;
    Refuse("purchaseFailed");
}

void Vase::StartOpening(double price, const std::string& currency) {
    engine::Trace::Emit("JarOpened",
                        {{"jar", JarName()}, {"price", price}, {"currency", currency}});
    // The running routine takes over from the flag in keeping Open shut, so it is started before
    // the flag is cleared.
    openCoroutine = StartRoutine(OpenVase());
    transactionInProgress = false;
}

void Vase::Refuse(std::string_view reason) const {
    engine::Trace::Emit("JarRefused", {{"jar", JarName()}, {"reason", reason}});
}

void Vase::UpdatePrice() {
    if (!showVaseTag || openings >= maxOpenings || !IsAvailable() || vaseTag == nullptr) return;
    const std::string& sku = GetCurrentSku();
    MarrowgateUtils::IStore* store = Store();
    // This runs every frame while a jar's timer waits: the price alone tells whether the row
    // needs writing, and the listing's texts are built only when it does.
    const double price = sku.empty() || store == nullptr ? 0 : store->GetProductPrice(sku);
    // Zero covers a free opening, a missing store and a product priced at nothing; past this test
    // the store is known to exist.
    if (price == 0) {
        vaseTag->HidePrice();
        return;
    }
    // A row that was hidden shows whatever it held before: write the price again.
    if (price == lastPrice && vaseTag->IsPriceShown()) return;
    const MarrowgateUtils::ProductListing listing = store->GetProductListing(sku);
    const std::string currency = listing.currency.value_or("");
    const std::string text = listing.displayPrice.value_or("");
    if (currency == "coins")
        vaseTag->SetPriceInCoins(text);
    else if (currency == "gems")
        vaseTag->SetPriceInGems(text);
    else
        return;
    // Reached only when a row was written: a currency that is neither coins nor gems returns
    // above, and the next call tries again.
    lastPrice = listing.price;
}

void Vase::Close() { GameEventDispatcher::VaseClosed(this); }

void Vase::FadeAway() {
    // The tag is an object of its own, made by the widget maker, so it is handed back separately
    // from the jar.
    if (vaseTag != nullptr) Pool::Destroy(vaseTag->gameObject());
    Pool::Destroy(gameObject());
}

void Vase::ShowVaseTag(bool active) {
    // A used-up jar keeps its tag hidden even when asked to show it.
    if (vaseTag != nullptr) vaseTag->Show(active && openings < maxOpenings);
}
