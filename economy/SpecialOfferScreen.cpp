/*
 * Shows the offer and carries a purchase from the button press to the store's answer. Setup must
 * come first, as it supplies the SKU and the claim callback. TryToBuy locks the screen, subscribes
 * to the purchase events and starts the purchase a second later. Success goes through Claim to the
 * callback; failure shows a dialog and destroys the screen. The lock and the subscription each
 * have a flag, so they are undone once, whether the answer, a time-out or destruction comes first.
 */
#include "economy/SpecialOfferScreen.h"

#include <algorithm>

#include "economy/SpecialOfferGiftController.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/BackButton.h"
#include "ui/GeneralUI.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"
#include "ui/ZorblesScreen.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {
const int closeHash = engine::Animator::StringToHash("close");
// The fade runs this long, and reaches its end colour after a fifth of it.
constexpr float FADE_TIME = 1;
constexpr float FADE_SPEED = 5;
constexpr float PURCHASE_DELAY = 1;
constexpr float DESTROY_DELAY = 1;

// Keeps the colour and zeroes only its alpha, so a fade changes nothing but opacity.
engine::Color Clear(engine::Color c) { return {c.r, c.g, c.b, 0}; }
} // namespace

void SpecialOfferScreen::Start() {
    // The pamphlet is made at run time, after the HUD: it takes the HUD's back button then.
    if (back == nullptr) {
        GeneralUI* hud = GeneralUI::Instance();
        if (hud != nullptr && hud->back.root != nullptr)
            back = hud->back.root->GetComponent<BackButton>();
    }
    // Must precede CheckZorbleScreen, which lowers the alpha of this colour, and FadeIn, which
    // uses the result as its target.
    if (background != nullptr) fadedColor = background->color();
    CheckZorbleScreen();
    StartRoutine(FadeIn());
    shown_ = true;
    engine::Trace::Emit("OfferShown");
}

engine::Routine SpecialOfferScreen::FadeIn() { co_await Fade(Clear(fadedColor), fadedColor); }

engine::Routine SpecialOfferScreen::Fade(engine::Color from, engine::Color to) {
    float elapsed = 0;
    while (elapsed < FADE_TIME) {
        // With a speed of 5, 0.1 seconds gives a Lerp factor of 0.5 and 0.2 seconds gives 1; min
        // holds it there for the rest of the second.
        elapsed += engine::Time::deltaTime();
        if (background != nullptr)
            background->SetColor(
                engine::Color::Lerp(from, to, std::min(1.0f, FADE_SPEED * elapsed)));
        co_await engine::NextFrame{};
    }
}

void SpecialOfferScreen::Setup(int32_t coins, int32_t gems, int32_t avatars,
                               const std::string& displayPrice, const std::string& sku,
                               std::function<void()> callback) {
    claimCallback = std::move(callback);
    // Clears the mark of an earlier claim, which would otherwise make TryToBuy and Claim return at
    // once.
    waiting = false;
    if (claimButton != nullptr) claimButton->SetActive(true);
    if (closeButton != nullptr) closeButton->SetActive(true);
    StartRoutine(FillLabels(coins, gems, avatars, displayPrice));
    workingSku = sku;
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        cantPurchaseText = i18n->LocalizeString(CANT_PURCHASE);
    // Checked here as well as in Start, since Setup waits for the store and the other screen may
    // have appeared meanwhile.
    CheckZorbleScreen();
}

// The price is taken by value: the routine resumes a frame later, when a reference to the caller's
// temporary string would dangle.
engine::Routine SpecialOfferScreen::FillLabels(int32_t coins, int32_t gems, int32_t avatars,
                                               std::string price) {
    co_await engine::NextFrame{};
    if (coinsLabel != nullptr) coinsLabel->SetText(std::to_string(coins));
    if (gemsLabel != nullptr) gemsLabel->SetText(std::to_string(gems));
    if (avatarsLabel != nullptr) avatarsLabel->SetText(std::to_string(avatars));
    // The store's own price text: its currency and format are the store's.
    if (priceLabel != nullptr) priceLabel->SetText(price);
    if (shadowLabel != nullptr && priceLabel != nullptr) shadowLabel->SetText(priceLabel->text());
}

// With a ZorblesScreen present, the backdrop's target alpha drops to 0.01, leaving it almost
// transparent. A fade already running keeps its own copy of the colours.
void SpecialOfferScreen::CheckZorbleScreen() {
    if (background == nullptr || engine::FindObjectOfType<ZorblesScreen>(true) == nullptr) return;
    engine::Color kept = fadedColor;
    kept.a = 0.01f;
    fadedColor = kept;
}

void SpecialOfferScreen::TryToBuy() {
    // Refuses a press without a SKU, during a purchase under way, or after a claim, so one offer
    // cannot start two purchases at once.
    if (!workingSku || listening_ || waiting) return;
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr) maker->LockScreen(true);
    // Remembers whether a lock was really taken, so ReleaseLock never gives back one this screen
    // does not hold.
    lockHeld_ = maker != nullptr;
    // Subscribed before the purchase starts, because a store may answer from inside StartPurchase.
    Listen(true);
    if (maker != nullptr)
        maker->MakeBuyLoadingDialog("", nullptr, "", "CANCEL_BTN", false, true, true);
    StartRoutine(StartPurchaseLater());
}

engine::Routine SpecialOfferScreen::StartPurchaseLater() {
    co_await engine::WaitForSeconds(PURCHASE_DELAY);
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    // The SKU is tested again because an answer or a new Setup may have changed it during the
    // delay.
    if (store != nullptr && workingSku) store->StartPurchase(*workingSku);
}

// Can be called from every exit path: the flag is cleared first, and later calls do nothing.
void SpecialOfferScreen::ReleaseLock() {
    if (!lockHeld_) return;
    lockHeld_ = false;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

void SpecialOfferScreen::OnOverlayTimeOut(const std::string& /*reason*/) {
    // The overlay gave its lock back: so does the screen, which still waits for the answer.
    ReleaseLock();
}

void SpecialOfferScreen::OnPurchaseSuccess(const std::string& sku) {
    Log::d("SpecialOfferScreen: OnPurchaseSuccess {0} (buying {1})", sku, workingSku.value_or(""));
    // The event is shared by all purchases, so one for another SKU is ignored and this screen goes
    // on waiting.
    if (!workingSku || sku != *workingSku) return;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->RemoveLoadingDialog();
    // Cleared before Claim, so a repeated success event for the same SKU cannot grant the pack
    // twice.
    workingSku.reset();
    Listen(false);
    Claim();
}

void SpecialOfferScreen::Claim() {
    if (waiting) return;
    ReleaseLock();
    if (claimButton != nullptr) claimButton->SetActive(false);
    // Called through a copy, so a Setup made from inside the callback can replace claimCallback
    // without destroying the function that is running.
    std::function<void()> claim = claimCallback;
    if (closeButton != nullptr) closeButton->SetActive(true);
    // Set before the callback, because the controller's Claim calls HideRoutine, which clears it;
    // set afterwards, it would stay true.
    waiting = true;
    if (claim) claim();
}

void SpecialOfferScreen::OnPurchaseFailed(const std::string& sku) {
    Log::d("SpecialOfferScreen: OnPurchaseFailed {0} (buying {1})", sku, workingSku.value_or(""));
    // Another purchase's failure is not this offer's.
    if (!workingSku || sku != *workingSku) return;
    ReleaseLock();
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr) {
        maker->RemoveLoadingDialog();
        maker->MakeDialog(cantPurchaseText, nullptr, "OK_BTN", "CANCEL_BTN", true, true, true);
    }
    // With the SKU gone, TryToBuy does nothing until another Setup, which suits a screen about to
    // be destroyed.
    workingSku.reset();
    Listen(false);
    // Goes back only when the store's own screen is the current one, so a failure reported
    // elsewhere does not move the player.
    if (storeScreen != nullptr && ScreenCanvas::GetCurrentScreenCanvasPrefab() != nullptr &&
        ScreenCanvas::GetCurrentScreenCanvasPrefab()->name() == storeScreen->name() &&
        back != nullptr)
        back->ForceBack();
    DestroyScreen();
}

void SpecialOfferScreen::HideRoutine() {
    waiting = false;
    if (animator != nullptr) animator->SetTrigger(closeHash);
    // Starts from fadedColor, so it begins at the alpha the fade-in ended on, including the
    // lowered one.
    StartRoutine(Fade(fadedColor, Clear(fadedColor)));
}

void SpecialOfferScreen::DestroyScreen() {
    // Both a failed purchase and the end of SpawnJar come here; the flag keeps the fade and the
    // destruction from being started twice.
    if (destroying_) return;
    destroying_ = true;
    HideRoutine();
    engine::Transform* parent = transform()->parent();
    // Destroys the parent where there is one, so the controller on it goes too. The one-second
    // delay matches FADE_TIME and lets the fade finish.
    engine::GameObject* root = parent != nullptr ? parent->gameObject() : gameObject();
    engine::Destroy(root, DESTROY_DELAY);
}

// Hides through the controller on the parent, leaving the objects active; without such a parent
// nothing happens.
void SpecialOfferScreen::HideScreen() {
    engine::Transform* parent = transform()->parent();
    auto* controller =
        parent != nullptr ? parent->GetComponent<SpecialOfferGiftController>() : nullptr;
    if (controller != nullptr) controller->Hide();
}

// Unlike HideScreen, this deactivates the screen's own object, and Show reverses it.
void SpecialOfferScreen::Hide() { gameObject()->SetActive(false); }

void SpecialOfferScreen::Show() { gameObject()->SetActive(true); }

void SpecialOfferScreen::Listen(bool on) {
    // Keeps a second call from adding the handlers twice, which would handle one answer twice.
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        PlatformServices::OnPurchaseSuccess.Add(this, &SpecialOfferScreen::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Add(this, &SpecialOfferScreen::OnPurchaseFailed);
        UIWidgetMaker::OnTimeOutError.Add(this, &SpecialOfferScreen::OnOverlayTimeOut);
    } else {
        PlatformServices::OnPurchaseSuccess.Remove(this, &SpecialOfferScreen::OnPurchaseSuccess);
        PlatformServices::OnPurchaseFailed.Remove(this, &SpecialOfferScreen::OnPurchaseFailed);
        UIWidgetMaker::OnTimeOutError.Remove(this, &SpecialOfferScreen::OnOverlayTimeOut);
    }
}

void SpecialOfferScreen::OnDestroy() {
    // The events hold a plain pointer to this screen, so the handlers must come off before it is
    // gone.
    Listen(false);
    // Covers a screen destroyed in the middle of a purchase, which would otherwise leave the game
    // locked.
    ReleaseLock();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->RemoveFromQueue(this);
}
