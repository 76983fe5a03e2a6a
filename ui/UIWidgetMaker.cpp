/*
 * Makes interface widgets from templates, places them under this object and sets them up. Makers
 * usually go through InstantiateInUI, which copies the template, parents it and lets SetOrder
 * choose the layer; the maker then looks for the component it needs and deals with a template that
 * has none. Some dialogs take a screen lock before they are made. The purchase overlay, the
 * pamphlet queue and the stack of lock panels keep state between calls.
 */
#include "ui/UIWidgetMaker.h"

#include <algorithm>

#include "avatars/AvatarRewardStatsUI.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/RarityTag.h"
#include "core/FollowIngameObject.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/BuyLoadingDialog.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinsStoreScreen.h"
#include "economy/RewardLabel.h"
#include "economy/StoreScreen.h"
#include "economy/UiCurrencyItemsController.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/IQueueable.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/TransitionHandler.h"

using MarrowgateUtils::Log;

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using MarrowgateUtils::IQueueable;

void UIWidgetMaker::Awake() {
    Singleton<UIWidgetMaker>::Awake();
    if (IsDuplicate()) return;
    lockingPanels.clear();
    queuedPamphlets.clear();
}

// --- Instantiating ---

namespace {

// A scene singleton on a template destroys a new copy as it wakes when one is already live (a
// second curtain, a second screen with a swipe gesture); the copy is then none.
bool IsGone(GameObject* made, const engine::Template& source) {
    // The raw pointer is wrapped in a Ref for the test, because a Ref reads as null once its
    // object is destroyed, while the pointer itself would not change.
    if (engine::Ref<GameObject>(made) != nullptr) return false;
    Log::e("UIWidgetMaker: the copy of {0} destroyed itself as it was made", source.name());
    return true;
}

} // namespace

// Gives null when the kind has no template or the copy destroyed itself while waking, so callers
// must check before using the result. With modifyScale the local scale is forced to one.
GameObject* UIWidgetMaker::InstantiateInUI(const WidgetUI& uiWidget, bool modifyScale) {
    if (uiWidget.widget == nullptr) {
        Log::e("UIWidgetMaker: a widget kind has no template");
        return nullptr;
    }
    GameObject* widget = uiWidget.widget->Instantiate();
    if (IsGone(widget, *uiWidget.widget)) return nullptr;
    widget->SetName(uiWidget.widget->name());
    widget->transform()->SetParent(transform(), false);
    // The order is settled before the offsets are zeroed, since SetOrder may move the widget to
    // another parent and its rect is measured against the parent.
    SetOrder(uiWidget, widget);
    RectTransform* rect = RectTransform::Require(widget);
    rect->SetAnchoredPosition(Vector2::zero());
    rect->SetOffsetMax(Vector2::zero());
    rect->SetOffsetMin(Vector2::zero());
    if (modifyScale) widget->transform()->SetLocalScale(Vector3::one());
    return widget;
}

// First and PreScreenCanvas only change the place among the siblings. ScreenCanvas and Last also
// move the widget under their own layer when that is set, and otherwise put it at the end of its
// present parent.
void UIWidgetMaker::SetOrder(const WidgetUI& uiWidget, GameObject* widget) {
    Transform* t = widget->transform();
    switch (uiWidget.order) {
    case Order::First:
        t->SetAsFirstSibling();
        break;
    // Without a last layer directly under this object the place is counted from the end: with 8
    // children, the widget included, it gets index 5, and with 2 it gets index 0 instead of -1.
    case Order::PreScreenCanvas:
        // Just under the last layer: counted from the end, a dialog still open would lift the
        // widget over the last layer's pamphlets.
        if (lastLastParent != nullptr && lastLastParent->transform()->parent() == transform())
            t->SetSiblingIndex(lastLastParent->transform()->GetSiblingIndex());
        else
            t->SetSiblingIndex(std::max(0, transform()->childCount() - 3));
        break;
    case Order::ScreenCanvas:
        if (screenCanvasParent != nullptr) t->SetParent(screenCanvasParent->transform(), false);
        t->SetAsLastSibling();
        break;
    case Order::Last:
        if (lastLastParent != nullptr) t->SetParent(lastLastParent->transform(), false);
        t->SetAsLastSibling();
        break;
    case Order::Dialogs:
    case Order::Transition:
        break;
    }
}

GameObject* UIWidgetMaker::MakeFollower(const WidgetUI& uiWidget, Transform* target) {
    GameObject* widget = InstantiateInUI(uiWidget, true);
    if (widget == nullptr) return nullptr;
    if (auto* follow = widget->GetComponent<FollowIngameObject>()) follow->Setup(target);
    return widget;
}

// Wraps the bare template in a temporary kind, so that a screen is made the same way as the
// widgets, in the ScreenCanvas layer. A template without a ScreenCanvas component is destroyed
// again and gives null.
ScreenCanvas* UIWidgetMaker::MakeScreenCanvas(const engine::Template& screen) {
    WidgetUI kind{&screen, Order::ScreenCanvas};
    GameObject* made = InstantiateInUI(kind, true);
    if (made == nullptr) return nullptr;
    auto* canvasScreen = made->GetComponent<ScreenCanvas>();
    if (canvasScreen == nullptr) {
        Log::e("UIWidgetMaker: template {0} is not a screen", screen.name());
        engine::DestroyImmediate(made);
    }
    return canvasScreen;
}

// Null means that no store was opened; the callback is not called then, unlike in
// MakeCoinsStoreScreen, which answers false.
StoreScreen* UIWidgetMaker::MakeStoreScreen(double requiredCoins, double requiredGems,
                                            std::function<void(bool)> callback) {
    if (storeScreen == nullptr) {
        Log::e("UIWidgetMaker: no store screen template");
        return nullptr;
    }
    auto* store = dynamic_cast<StoreScreen*>(ScreenCanvas::AddScreen(storeScreen));
    if (store != nullptr) store->Setup(requiredCoins, requiredGems, std::move(callback));
    return store;
}

// On failure the widget is destroyed, the lock taken at the start is given back and the callback
// gets false, so the caller is not left waiting behind a locked screen. On success the callback
// passes to the dialog and the lock is still held when this returns.
CoinsStoreScreen* UIWidgetMaker::MakeCoinsStoreScreen(double requiredCoins, double maxGems,
                                                      std::function<void(bool)> callback) {
    LockScreen(true);
    GameObject* widget = InstantiateInUI(coinsStoreScreen, true);
    auto* dialog = widget != nullptr ? widget->GetComponent<CoinsStoreScreen>() : nullptr;
    if (dialog == nullptr) {
        Log::e("UIWidgetMaker: the coins store template has no coins store");
        if (widget != nullptr) engine::Destroy(widget);
        LockScreen(false);
        if (callback) callback(false);
        return nullptr;
    }
    dialog->ShowScreen(requiredCoins, maxGems, std::move(callback));
    return dialog;
}

// --- Dialogs ---

void UIWidgetMaker::MakeDialog(const std::string& text, DialogScreen::Callback callback,
                               const std::string& okString, const std::string& cancelString,
                               bool showGenie, bool showBackground, bool transitionBackIfOk) {
    // Adds one lock panel, which needs one matching LockScreen(false); after a successful call it
    // is still in place.
    LockScreen(true);
    GameObject* widget = InstantiateInUI(dialogScreen, true);
    auto* dialog = widget != nullptr ? widget->GetComponent<DialogScreen>() : nullptr;
    if (dialog == nullptr) {
        // Nothing would ever release the lock.
        Log::e("UIWidgetMaker: the dialog template has no dialog");
        if (widget != nullptr) engine::Destroy(widget);
        LockScreen(false);
        return;
    }
    dialog->ShowDialog(text, std::move(callback), okString, cancelString, showGenie, showBackground,
                       transitionBackIfOk);
}

void UIWidgetMaker::MakeNotEnoughCurrencyDialog(const std::string& currency) {
    std::string key = NOT_ENOUGH + currency;
    // The key itself serves as the text when there is no I18N support.
    std::string text = key;
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        text = i18n->LocalizeString(key);
    MakeDialog(text, nullptr, "OK_BTN", "CANCEL_BTN", true, true, true);
}

GameObject* UIWidgetMaker::MakeCloudConflictScreen() {
    LockScreen(true);
    return InstantiateInUI(cloudConflictScreen, true);
}

// --- Purchase overlay ---

bool UIWidgetMaker::isLoadingDialogVisible() const {
    // The overlay object is kept between purchases, so its existence does not mean that it is
    // showing; the component's Visible decides.
    if (buyLoadingDialog == nullptr) return false;
    const auto* dialog = buyLoadingDialog->GetComponent<BuyLoadingDialog>();
    return dialog != nullptr && dialog->Visible();
}

// The unnamed parameters are ignored. The overlay is made on first use and then reused. A call
// while it is visible changes nothing, so one overlay never holds two locks or runs two time-outs.
void UIWidgetMaker::MakeBuyLoadingDialog(const std::string&, DialogScreen::Callback,
                                         const std::string&, const std::string&, bool, bool, bool) {
    if (isLoadingDialogVisible()) return;
    if (buyLoadingDialog == nullptr) buyLoadingDialog = InstantiateInUI(BuyloadingScreen, true);
    auto* dialog =
        buyLoadingDialog != nullptr ? buyLoadingDialog->GetComponent<BuyLoadingDialog>() : nullptr;
    if (dialog == nullptr) {
        Log::e("UIWidgetMaker: the purchase overlay template has no overlay");
        return;
    }
    // Taken only once the overlay is known to exist, so the early returns above have no lock to
    // give back.
    LockScreen(true);
    SetOrder(BuyloadingScreen, buyLoadingDialog.get());
    dialog->Enter();
    timeOutRoutine = StartRoutine(TimeOut());
}

engine::Routine UIWidgetMaker::TimeOut() {
    // Real time: a purchase started while the game is paused must still give the lock back.
    float timePassed = 0;
    while (timePassed < maxTimeOut && isLoadingDialogVisible()) {
        timePassed += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // When the overlay is hidden before the limit, the routine just ends without raising an error.
    if (timePassed >= maxTimeOut) {
        OnTimeOutError.Raise("timeout");
        // The purchase may still answer; that late answer must not close a later overlay.
        ++unansweredTimeOuts_;
        // The handle is let go first, so that HideLoadingDialog does not stop the very routine it
        // is called from.
        timeOutRoutine.Reset();
        HideLoadingDialog();
    }
}

// A purchase times out and the count becomes 1; a second one opens the overlay again. The late
// answer to the first only brings the count back to 0, and the next call closes the overlay.
void UIWidgetMaker::RemoveLoadingDialog() {
    if (unansweredTimeOuts_ > 0) {
        // The answer of a purchase whose overlay its time-out already closed.
        --unansweredTimeOuts_;
        return;
    }
    if (isLoadingDialogVisible()) {
        HideLoadingDialog();
    } else {
        // The answer came before the overlay was visible, so a routine waits for it to show and
        // closes it then.
        StartRoutine(RemoveWhenVisible());
    }
}

engine::Routine UIWidgetMaker::RemoveWhenVisible() {
    while (!isLoadingDialogVisible()) co_await engine::NextFrame{};
    HideLoadingDialog();
}

// Needs an overlay that has been made, and gives back the one lock MakeBuyLoadingDialog took for
// it.
void UIWidgetMaker::HideLoadingDialog() {
    if (auto* dialog = buyLoadingDialog->GetComponent<BuyLoadingDialog>()) dialog->Exit();
    LockScreen(false);
    if (timeOutRoutine.IsRunning()) StopRoutine(timeOutRoutine);
    timeOutRoutine.Reset();
}

// --- Tags and labels ---

GameObject* UIWidgetMaker::MakeTextTag(Transform* target, const std::string& text) {
    GameObject* widget = MakeFollower(textTag, target);
    if (widget == nullptr) return nullptr;
    // Each Text under the widget gets the string, the inactive ones included.
    for (engine::Text* label : widget->GetComponentsInChildren<engine::Text>(true))
        label->SetText(text);
    return widget;
}

GameObject* UIWidgetMaker::MakeFloatingPriceTagCoins(Transform* target) {
    return MakeFollower(floatingPriceTagCoins, target);
}

GameObject* UIWidgetMaker::MakeFloatingPriceTagBlackCoins(Transform* target) {
    return MakeFollower(floatingPriceTagBlackCoins, target);
}

GameObject* UIWidgetMaker::MakeFloatingPriceTagGems(Transform* target) {
    return MakeFollower(floatingPriceTagGems, target);
}

GameObject* UIWidgetMaker::MakeFloatingStackTag(Transform* target) {
    return MakeFollower(floatingStackTag, target);
}

GameObject* UIWidgetMaker::MakeKillLabel(Transform* target) {
    return MakeFollower(killLabel, target);
}

GameObject* UIWidgetMaker::MakeFadingLabel(Transform* target, bool down, bool targetInCanvas) {
    GameObject* widget = InstantiateInUI(down ? downFadingLabel : fadingLabel, true);
    if (widget == nullptr || target == nullptr) return widget;
    // A target inside the canvas gives its position directly; one in the game world is converted
    // to the canvas first.
    Vector3 at =
        targetInCanvas ? target->position() : Utils::WorldToCanvas(target->position(), canvas);
    widget->transform()->SetPosition(at);
    return widget;
}

GameObject* UIWidgetMaker::MakeCurrencyLabel(Transform* target) {
    GameObject* widget = InstantiateInUI(currencyLabel, false);
    if (widget == nullptr || target == nullptr) return widget;
    widget->transform()->SetPosition(Utils::WorldToCanvas(target->position(), canvas));
    return widget;
}

GameObject* UIWidgetMaker::MakeStoredLabel(Vector3 worldPosition) {
    GameObject* widget = InstantiateInUI(storedLabel, true);
    if (widget == nullptr) return nullptr;
    widget->transform()->SetPosition(
        Utils::WorldToCanvas(worldPosition, GetComponent<engine::Canvas>()));
    return widget;
}

GameObject* UIWidgetMaker::MakeRewardInfoLabel(Transform* target) {
    GameObject* widget = InstantiateInUI(rewardVaseInfo, false);
    if (widget == nullptr || target == nullptr) return widget;
    widget->transform()->SetPosition(
        Utils::WorldToCanvas(target->position(), GetComponent<engine::Canvas>()));
    if (auto* follow = widget->GetComponent<FollowIngameObject>()) follow->Setup(target);
    return widget;
}

RarityTag* UIWidgetMaker::MakeRarityLabel(Avatar::AvatarRarity rarity, Transform* target) {
    GameObject* widget = MakeFollower(rarityLabel, target);
    auto* tag = widget != nullptr ? widget->GetComponent<RarityTag>() : nullptr;
    if (tag == nullptr) {
        Log::e("UIWidgetMaker: the rarity label template has no rarity tag");
        return nullptr;
    }
    tag->SetRarity(rarity);
    return tag;
}

GameObject* UIWidgetMaker::MakeFusedAvatarStats(AvatarSettings* settings, GenericCallback onClose,
                                                bool exitAnywhere) {
    GameObject* widget = InstantiateInUI(avatarStatsUI, true);
    auto* stats = widget != nullptr ? widget->GetComponent<AvatarStatsUI>() : nullptr;
    if (stats == nullptr) {
        // Whoever waits for the panel to close must still go on.
        Log::e("UIWidgetMaker: the avatar stats template has no stats panel");
        if (widget != nullptr) engine::Destroy(widget);
        // The callback runs a frame later, so the caller has the null result before it is told of
        // the closing. It is handed over as a parameter and not captured: a coroutine keeps its
        // parameters in its own frame, while the lambda object is gone after this statement.
        StartRoutine([](GenericCallback callback) -> engine::Routine {
            co_await engine::NextFrame{};
            if (callback) callback();
        }(std::move(onClose)));
        return nullptr;
    }
    stats->Setup(settings, std::move(onClose), exitAnywhere);
    return widget;
}

ChooseRewardScreen* UIWidgetMaker::MakeChooseRewardScreen(const std::string& dialogText,
                                                          GenericCallback yesPressed,
                                                          GenericCallback noPressed) {
    GameObject* widget = InstantiateInUI(chooseRewardScreen, true);
    auto* screen = widget != nullptr ? widget->GetComponent<ChooseRewardScreen>() : nullptr;
    if (screen == nullptr) {
        Log::e("UIWidgetMaker: the choose-reward template has no choose-reward screen");
        if (widget != nullptr) engine::Destroy(widget);
        return nullptr;
    }
    screen->ShowDialog(dialogText, std::move(yesPressed), std::move(noPressed));
    return screen;
}

AvatarRewardStatsUI* UIWidgetMaker::MakeRewardAvatarUI(AvatarSettings* avs,
                                                       RewardAvatarCloud* cloud,
                                                       engine::Color rarityColor) {
    GameObject* widget = InstantiateInUI(avatarRewardUI, true);
    auto* labels = widget != nullptr ? widget->GetComponent<AvatarRewardStatsUI>() : nullptr;
    if (labels == nullptr) {
        Log::e("UIWidgetMaker: the reward avatar template has no reward labels");
        if (widget != nullptr) engine::Destroy(widget);
        return nullptr;
    }
    if (avs != nullptr) labels->Setup(*avs, cloud, rarityColor);
    return labels;
}

GameObject* UIWidgetMaker::MakeRewardLabel(Vector3 offset, int32_t totalCoins,
                                           const std::string& title) {
    GameObject* widget = InstantiateInUI(rewardCoinsLabel, true);
    auto* label = widget != nullptr ? widget->GetComponent<RewardLabel>() : nullptr;
    // The widget is returned even so: a template without a RewardLabel still appears, with no
    // figures filled in and no offset. The result is null only when no widget was made.
    if (label == nullptr) {
        Log::e("UIWidgetMaker: the reward label template has no reward label");
        return widget;
    }
    label->SetupLabel(std::to_string(totalCoins), title);
    widget->transform()->SetLocalPosition(widget->transform()->localPosition() + offset);
    return widget;
}

// Returns the object that carries the button, which may be a child of the widget; only a template
// without a button gives back the widget itself.
GameObject* UIWidgetMaker::MakeOverButton(GenericCallback callback) {
    GameObject* widget = InstantiateInUI(buttonOver, true);
    if (widget == nullptr) return nullptr;
    auto* button = widget->GetComponentInChildren<engine::Button>(true);
    if (button == nullptr) {
        Log::e("UIWidgetMaker: the over-button template has no button");
        return widget;
    }
    // An empty callback is not registered, since calling an empty std::function throws.
    if (callback) button->onClick.AddListener(std::move(callback), this);
    return button->gameObject();
}

// --- Flying currency ---

float UIWidgetMaker::MakeCoinsItems(int32_t amount, Vector3 worldPosition) {
    return MakeCurrencyItems(coinsItems, amount, worldPosition, true);
}

float UIWidgetMaker::MakeGemsItems(int32_t amount, Vector3 worldPosition) {
    return MakeCurrencyItems(gemsItems, amount, worldPosition, false);
}

// Both currencies share this path and differ in the template and the flag. The result is what
// GiveCurrency returns, or 0 when no items could be made.
float UIWidgetMaker::MakeCurrencyItems(const WidgetUI& uiWidget, int32_t amount,
                                       Vector3 worldPosition, bool coins) {
    GameObject* widget = InstantiateInUI(uiWidget, true);
    if (widget == nullptr) return 0;
    auto* items = widget->GetComponent<UiCurrencyItemsController>();
    if (items == nullptr) {
        Log::e("UIWidgetMaker: the currency items template has no items controller");
        engine::Destroy(widget);
        return 0;
    }
    widget->transform()->SetPosition(worldPosition);
    return items->GiveCurrency(amount, coins ? CurrencyUI::CurrencyType::coins
                                             : CurrencyUI::CurrencyType::gems);
}

// --- Curtain ---

GameObject* UIWidgetMaker::MakeTransition() {
    if (transitionScreen.widget == nullptr) {
        Log::e("UIWidgetMaker: no curtain template");
        return nullptr;
    }
    // Made without InstantiateInUI, because the curtain must not become a child of this object:
    // DontDestroyOnLoad is to keep it across scene loads, whatever happens to this one.
    GameObject* curtain = transitionScreen.widget->Instantiate();
    if (IsGone(curtain, *transitionScreen.widget)) return nullptr;
    engine::DontDestroyOnLoad(curtain);
    if (auto* handler = curtain->GetComponentInChildren<TransitionHandler>(true)) {
        handler->Register();
    } else {
        Log::e("UIWidgetMaker: the curtain template has no curtain");
    }
    return curtain;
}

// --- Pamphlets ---

GameObject* UIWidgetMaker::MakePamphlet(const WidgetUI& uiWidget) {
    GameObject* widget = InstantiateInUI(uiWidget, true);
    if (widget == nullptr) return nullptr;
    RectTransform* rect = RectTransform::Require(widget);
    // Anchors at 0 and 1 with no size delta stretch the pamphlet over its whole parent, whatever
    // anchors the template had.
    rect->SetAnchorMin(Vector2::zero());
    rect->SetAnchorMax(Vector2::one());
    rect->SetSizeDelta(Vector2::zero());
    rect->SetAnchoredPosition(Vector2::zero());
    if (auto* pamphlet = widget->GetComponentInChildren<IQueueable>(true)) AddToQueue(pamphlet);
    return widget;
}

void UIWidgetMaker::StartQueue() {
    // A kind of pamphlet the game ships no template for is left out of the queue.
    if (zorblesScreen.widget != nullptr) MakeZorblesScreen();
    if (specialOfferScreen.widget != nullptr) MakeSpecialOfferScreen();
}

// Works as a stack: the newest pamphlet is in front and the one before it is hidden. With A
// queued, adding B hides A, and removing B shows A again.
void UIWidgetMaker::AddToQueue(IQueueable* pamphlet) {
    // Destroyed entries go first, so that the one at the back is a live pamphlet that can be
    // hidden.
    std::erase_if(queuedPamphlets, [](const auto& p) { return p == nullptr; });
    if (!queuedPamphlets.empty()) queuedPamphlets.back()->Hide();
    engine::Ref<IQueueable> added(pamphlet);
    if (std::find(queuedPamphlets.begin(), queuedPamphlets.end(), added) == queuedPamphlets.end())
        queuedPamphlets.push_back(added);
}

void UIWidgetMaker::RemoveFromQueue(IQueueable* pamphlet) {
    // Matched by address: a pamphlet leaves the queue as it is destroyed.
    auto it = std::find_if(queuedPamphlets.begin(), queuedPamphlets.end(),
                           [pamphlet](const auto& p) { return p.get() == pamphlet; });
    // A pamphlet that was not queued, or has already left, must not bring up the one at the back.
    if (it == queuedPamphlets.end()) return;
    queuedPamphlets.erase(it);
    // The sweep comes after the search. Done earlier, it could drop the pamphlet being destroyed;
    // the search would then miss it and return, and the next one would stay hidden.
    std::erase_if(queuedPamphlets, [](const auto& p) { return p == nullptr; });
    if (!queuedPamphlets.empty()) queuedPamphlets.back()->Show();
}

// --- Screen lock ---

GameObject* UIWidgetMaker::MakeLockPanel() {
    if (lockingScreen.widget != nullptr) return InstantiateInUI(lockingScreen, true);
    // Without a template the lock still has to take every touch.
    GameObject* panel = GameObject::Create("LockPanel");
    panel->transform()->SetParent(transform(), false);
    RectTransform* rect = RectTransform::Require(panel);
    rect->SetAnchorMin(Vector2::zero());
    rect->SetAnchorMax(Vector2::one());
    rect->SetSizeDelta(Vector2::zero());
    // A fully transparent image shows nothing, yet it still counts as a target for touches.
    panel->AddComponent<engine::Image>()->SetColor(engine::Color::clear());
    return panel;
}

// Locks nest: each true adds a panel and each false removes the newest one. With two locks taken,
// one release leaves one panel, and the screen is free after the second. A release without a lock
// does nothing.
void UIWidgetMaker::LockScreen(bool locked) {
    if (locked) {
        lockingPanels.emplace_back(MakeLockPanel());
        return;
    }
    if (lockingPanels.empty()) return;
    // Copied before the pop, which destroys the stored entry.
    engine::Ref<GameObject> panel = lockingPanels.back();
    lockingPanels.pop_back();
    if (panel != nullptr) Pool::Destroy(panel.get());
}

// Counts entries and not live panels, so a panel that is null or was destroyed in some other way
// still holds the lock until its release.
bool UIWidgetMaker::IsScreenLocked() const { return !lockingPanels.empty(); }
