/*
 * Runs a reward jar from waiting on its timer to giving out and showing its contents.
 * RegisterEvents and the highlight methods keep a list of click actions that decides whether a tap
 * highlights the jar or opens it, and Update ends the highlight when the timer runs out. OpenVase
 * grants the whole content at once through GiveReward; the taps after that only reveal the
 * resulting queue, one reward each, with blockTap holding back taps between steps. CloseJar then
 * passes the avatar clouds to a storage jar, whose callback restores the shelf, the screen and the
 * genie's panel even if this jar is already gone.
 */
#include "economy/RewardVase.h"

#include <algorithm>

#include "avatars/AvatarRewardStatsUI.h"
#include "avatars/AvatarSettings.h"
#include "avatars/RewardAvatarCloud.h"
#include "core/ContinueReferences.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "core/Utils.h"
#include "economy/CoinGiver.h"
#include "economy/CurrencyLabel.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieReferences.h"
#include "economy/GenieState.h"
#include "economy/GenieUIPanel.h"
#include "economy/RewardVaseInfo.h"
#include "economy/StorageVase.h"
#include "economy/StoreVase.h"
#include "economy/UnlockManager.h"
#include "economy/VaseOpenedState.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

namespace {

// Times are in seconds; LABEL_RISE is a world-space distance, converted to the canvas together
// with the label's origin.
constexpr float LABEL_GROW_TIME = 0.3f;
constexpr float LABEL_RISE_TIME = 0.3f;
constexpr float LABEL_RISE = 2.5f;
constexpr float AVATAR_FRONT_TIME = 1.0f;
constexpr float STORAGE_DELAY = 0.2f;

MarrowgateUtils::IStore* Store() { return Services::GetInstance().GetStore(); }

// Falls back to the key when no localisation service is present.
std::string Localize(const char* key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

// Null when there is no game manager. The dynamic casts on the result cope with that, since
// casting a null pointer gives null.
GameState* CurrentState() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameState.get() : nullptr;
}

// Null outside a genie's scene, so each caller checks it before use.
Vases* Shelf() {
    return Genie::currentGenie != nullptr ? Genie::currentGenie->vases.get() : nullptr;
}

void ShowGeniePanel(bool show) {
    if (GenieUIPanel::CurrentPanel != nullptr)
        GenieUIPanel::CurrentPanel->gameObject()->SetActive(show);
}

// Uses the fallback's position when the reference is unset; the fallback itself must exist.
engine::Vector3 PositionOf(const engine::Ref<engine::Transform>& t,
                           const engine::Transform* fallback) {
    return t != nullptr ? t->position() : fallback->position();
}

} // namespace

RewardVase::RewardVase() {
    OnClick = [this] { OnJarTapped(); };
}

// --- Creation and preparation ---

void RewardVase::Start() {
    // The timer must be known before Init and RegisterEvents, which both ask whether it is
    // waiting.
    SetTimer();
    canClickOnOverlay = true;
    GameState* state = CurrentState();
    // In other states the jar is left inert: Update returns early and no click action is
    // registered until someone calls Init and RegisterEvents, as RewardAppearState does when the
    // player keeps the jar.
    if (dynamic_cast<ContinueState*>(state) != nullptr ||
        (state != nullptr && state->IsPlaying())) {
        Init();
        RegisterEvents();
    }
    // Ordered by rarity index, from 0 for basic to 4 for legendary, which is how GetRarityColor
    // looks them up.
    avatarColors = {basicColor, commonColor, rareColor, epicColor, legendaryColor};
}

// Has to be called again whenever jarLevel changes, because the level is part of the timer's name.
// Without a store the timer is null, which the rest of the code treats as a wait that is over.
void RewardVase::SetTimer() {
    MarrowgateUtils::IStore* store = Store();
    rewardTimer =
        store != nullptr ? store->GetTimer(engine::Format(TIMER_FORMAT, jarLevel)) : nullptr;
}

// Index 0 is the lowest jar level. A table that is already filled is kept, so the call can be
// repeated and later changes to the single values do not reach it. ShowInfoLabel and GiveReward
// call it too, so they do not depend on Init.
void RewardVase::BuildRewardTables() {
    if (coinRewards.empty())
        coinRewards = {coinRewardFirst, coinRewardSecond, coinRewardThird, coinRewardFourth};
    if (gemRewards.empty())
        gemRewards = {gemRewardFirst, gemRewardSecond, gemRewardThird, gemRewardFourth};
}

// Makes the jar usable: the base start, the reward tables, the avatar slots and the tag. It needs
// the timer from SetTimer, and Update does nothing until it has run.
void RewardVase::Init() {
    Vase::Start();
    BuildRewardTables();
    // The check on the parent stops a repeated Init from building a second set of slots.
    if (rewardSlotsTemplate != nullptr && rewardSlotsParent == nullptr) {
        engine::GameObject* slots = rewardSlotsTemplate->Instantiate();
        slots->transform()->SetParent(transform(), false);
        rewardSlotsParent = slots->transform();
        rewardSlots.clear();
        for (int32_t i = 0; i < slots->transform()->childCount(); ++i)
            rewardSlots.emplace_back(slots->transform()->GetChild(i));
        // ShowAvatar walks the slots by index, so the random placement comes from this one
        // shuffle.
        Utils::KnuthShuffle(rewardSlots);
    }
    if (vaseTag != nullptr) vaseTag->SetPriceTextOnly(Localize(OPEN_NOW));
    // Tells Update that there is a countdown to show and, later, to take down.
    updateTimer = rewardTimer != nullptr && rewardTimer->IsWaitting();
    initialized_ = true;
}

std::string RewardVase::GetCurrency() const {
    // Asked of the store once and then cached. A listing without a currency leaves the cache
    // empty, so the next call asks again.
    if (vaseCurrency.empty()) {
        MarrowgateUtils::IStore* store = Store();
        const std::string sku = jarLevel >= 0 && jarLevel < SkusLength()
                                    ? skus[static_cast<size_t>(jarLevel)]
                                    : std::string();
        if (store != nullptr && !sku.empty())
            vaseCurrency = store->GetProductListing(sku).currency.value_or("");
    }
    return vaseCurrency;
}

// Returns a reference to a stored SKU or to NO_SKU, so an empty result means there is nothing to
// pay. A level outside the SKU list also gives NO_SKU.
const std::string& RewardVase::GetCurrentSku() const {
    // The store prices a timer's reset alike whether it waits or not: a run-out timer opens free.
    if (rewardTimer == nullptr || !rewardTimer->IsWaitting()) return NO_SKU;
    if (jarLevel < 0 || jarLevel >= SkusLength()) return NO_SKU;
    return skus[static_cast<size_t>(jarLevel)];
}

// The jar buys nothing through this call and reports two empty sets. The callback runs before
// Checkout returns, so the caller must be ready for it by then.
void RewardVase::Checkout(ShoppingCart::CheckoutCallback callback) {
    if (callback) callback(ShoppingCart::SkuSet{}, ShoppingCart::SkuSet{});
}

engine::Color RewardVase::GetRarityColor(Avatar::AvatarRarity rarity) const {
    return GetRarityColor(static_cast<int32_t>(rarity));
}

// An index outside the colour table gives white.
engine::Color RewardVase::GetRarityColor(int32_t rarity) const {
    if (rarity < 0 || rarity >= static_cast<int32_t>(avatarColors.size()))
        return engine::Color::white();
    return avatarColors[static_cast<size_t>(rarity)];
}

// --- Taps and highlight ---

void RewardVase::RegisterEvents() {
    // Adds an action without clearing earlier ones. A waiting jar gets a highlight on its first
    // tap; with the wait over, or with no timer, the first tap opens it.
    const bool waiting = rewardTimer != nullptr && rewardTimer->IsWaitting();
    clickActions_.push_back(waiting ? ClickAction::HighlightON : ClickAction::Open);
}

void RewardVase::OnJarTapped() {
    // A tap walks the actions as they were when it came. The highlight's end may have added a
    // second opening: one tap still asks for one opening, so a shortfall is routed only once.
    const std::vector<ClickAction> actions = clickActions_;
    bool opened = false;
    // When the list holds one HighlightON, that call turns the live entry into Open, but the copy
    // still ends here. Opening a waiting jar therefore takes a second tap.
    for (ClickAction action : actions) {
        if (action == ClickAction::HighlightON) {
            HighlightON();
        } else if (!opened) {
            opened = true;
            Open();
        }
    }
}

// Changes only the last match, searching from the back; if there is none, the list stays as it is.
void RewardVase::ReplaceClick(ClickAction from, ClickAction to) {
    for (auto it = clickActions_.rbegin(); it != clickActions_.rend(); ++it) {
        if (*it != from) continue;
        *it = to;
        return;
    }
}

void RewardVase::RemoveClick(ClickAction action) {
    for (auto it = clickActions_.rbegin(); it != clickActions_.rend(); ++it) {
        if (*it != action) continue;
        // A reverse iterator's base points one element further on, so it is advanced before the
        // conversion. For a match at index 1, it.base() is index 2 and std::next(it).base() is
        // index 1, the element to erase.
        clickActions_.erase(std::next(it).base());
        return;
    }
}

// Brings the jar forward with its price and contents, and makes the next tap on it open it.
// Everything switched here is switched back by HighlightOff, so a change to one needs its
// counterpart in the other.
void RewardVase::HighlightON() {
    // While the gem store's jar is open the tap is dropped, and the click action stays HighlightON
    // for a later try.
    if (StoreVase* gems = StoreVase::CurrentVase(); gems != nullptr && gems->IsOpen()) return;
    highlight = true;
    ReplaceClick(ClickAction::HighlightON, ClickAction::Open);
    if (Vases* shelf = Shelf()) shelf->SetPricesActive(false);
    // Comes after the shelf's prices are switched off, so that this jar's own tag is visible
    // again.
    ShowVaseTag(true);
    if (vaseTag != nullptr) vaseTag->Highlight(true);
    ShowGeniePanel(false);
    if (highlightScreen != nullptr) ScreenCanvas::AddScreen(highlightScreen);
    if (OverlayScreen* overlay = OverlayScreen::Instance()) {
        overlay->Add(gameObject());
        // A tap elsewhere on the overlay ends the highlight. The reference turns null if the jar
        // is destroyed first, so a late tap does nothing.
        overlay->OnClick = [self = engine::Ref<RewardVase>(this)] {
            if (self != nullptr) self->HighlightOff();
        };
    }
    ShowInfoLabel();
}

void RewardVase::HighlightOff() {
    // Cleared first, so that neither Update nor OnDestroy ends the same highlight again and pops
    // another screen.
    highlight = false;
    // With the timer still waiting, a list of one Open goes back to one HighlightON. With the wait
    // over, the same list becomes two Opens, which OnJarTapped treats as a single request.
    if (rewardTimer != nullptr && rewardTimer->IsWaitting())
        ReplaceClick(ClickAction::Open, ClickAction::HighlightON);
    else
        clickActions_.push_back(ClickAction::Open);
    ShowGeniePanel(true);
    OverlayScreen* overlay = OverlayScreen::Instance();
    // Replaced by an empty action, so later overlay taps no longer reach this jar.
    if (overlay != nullptr) overlay->OnClick = [] {};
    if (Vases* shelf = Shelf()) shelf->SetPricesActive(true);
    if (vaseTag != nullptr) vaseTag->Highlight(false);
    if (highlightScreen != nullptr) PopScreen();
    TurnInfoOff();
    if (overlay != nullptr) overlay->Remove(gameObject());
}

void RewardVase::ShowInfoLabel() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    // Any earlier label goes first, so the jar shows at most one at a time.
    TurnInfoOff();
    engine::GameObject* label = maker->MakeRewardInfoLabel(rewardLabelOrigin.get());
    rewardInfo = label != nullptr ? label->GetComponent<RewardVaseInfo>() : nullptr;
    BuildRewardTables();
    // The level is clamped before it indexes the tables, so a level of -1 reads the first entry
    // and one past the end reads the last.
    const auto level = static_cast<size_t>(std::clamp(jarLevel, 0, LEVELS - 1));
    if (rewardInfo != nullptr)
        rewardInfo->Setup(jarLevel, coinRewards[level], gemRewards[level], AvatarEntries());
}

void RewardVase::TurnInfoOff() {
    // The label is told to turn off and then forgotten; dropping the reference keeps OnDestroy
    // from destroying a label that is already on its way out.
    if (rewardInfo != nullptr) rewardInfo->TurnOff();
    rewardInfo.Reset();
}

// Has two phases. While the timer waits, it refreshes the price and the countdown and returns;
// once the wait is over, it hides the countdown, shows the open-now text and ends a highlight
// still in place.
void RewardVase::Update() {
    if (!initialized_) return;
    if (updateTimer) {
        if (rewardTimer != nullptr && rewardTimer->IsWaitting()) {
            UpdatePrice();
            if (vaseTag != nullptr && vaseTag->gameObject()->activeSelf()) {
                const auto total = static_cast<int64_t>(rewardTimer->RemainingTime().count());
                // The text is rebuilt only when the whole second changes, not on every frame. A
                // remaining time of 3725 becomes 1 hour, 2 minutes and 5 seconds.
                if (total != timerSBSeconds_) {
                    timerSB.clear();
                    Utils::AddTimeToStringBuilder(&timerSB, static_cast<int>(total / 3600),
                                                  static_cast<int>(total / 60 % 60),
                                                  static_cast<int>(total % 60));
                    timerSBSeconds_ = total;
                }
                vaseTag->SetTimer(timerSB);
            }
            // Leaving here keeps the open-now text off the tag and the highlight in place for as
            // long as the jar waits.
            return;
        }
        if (vaseTag != nullptr) vaseTag->HideTimer();
        // Ends the countdown phase, so the timer is hidden once and not on every frame.
        updateTimer = false;
    }
    if (vaseTag != nullptr) vaseTag->SetPriceTextOnly(Localize(OPEN_NOW));
    // HighlightOff pops a screen, so it waits until no screen transition is running and is tried
    // again on the next frame.
    if (highlight && !ScreenCanvas::InTransition()) HighlightOff();
}

// --- Opening ---

engine::Routine RewardVase::OpenVase() {
    while (ScreenCanvas::InTransition()) co_await engine::NextFrame{};
    // Kept because HighlightOff clears the flag, and the open event below still has to report it.
    const bool wasHighlighted = highlight;
    // Must come before the setup below: it switches the shelf prices and the genie's panel back
    // on, pops the highlight screen and takes the jar off the overlay, which would undo the steps
    // that follow.
    if (highlight) HighlightOff();

    if (highlightScreen != nullptr) {
        ScreenCanvas::AddScreen(highlightScreen);
        // Remembers that the opening owns a screen, so that the end of the storing pops it.
        openingScreenPushed_ = true;
    }
    RemoveClick(ClickAction::Open);
    // Holds back reveal taps until the opening animation has had its time.
    blockTap = true;
    ++openings;
    TurnInfoOff();
    OverlayScreen* overlay = OverlayScreen::Instance();
    if (overlay != nullptr) overlay->Add(gameObject());
    if (vaseTag != nullptr) vaseTag->gameObject()->SetActive(false);
    if (Vases* shelf = Shelf()) {
        shelf->BringVaseToFront(this);
        shelf->SetPricesActive(false);
    }
    if (genieDialogMng != nullptr) genieDialogMng->ClearDialog();
    if (animator != nullptr) {
        animator->SetTrigger(openHash);
        animator->SetTrigger(stayOpenHash);
    }

    GameManager* manager = GameManager::Instance();
    // The jar is now being spent, so the game no longer counts a reward as pending.
    if (manager != nullptr) manager->SetRewardAvailable(false);

    GameEventDispatcher::VaseOpened(this);
    GameEventDispatcher::OpenRewardVase(this, wasHighlighted,
                                        dynamic_cast<ContinueState*>(CurrentState()) != nullptr);

    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr) {
        // The lock outlasts this routine: it is held through the whole reveal and released at the
        // end of the storing.
        maker->LockScreen(true);
        openButton = maker->MakeOverButton([self = engine::Ref<RewardVase>(this)] {
            if (self != nullptr) self->OnTapAfterOpen();
        });
    }
    engine::Audio::PostEvent(REWARD_OPEN_SFX, gameObject());

    // Everything is granted here, before the first wait, so the reveal shows rewards the player
    // already has and cannot change what was given.
    rewardsToShow = GiveReward();

    co_await engine::WaitForSeconds(bringToFrontDelay);
    blockTap = false;
    UpdatePrice();
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->EnableTapToGetReward();
    openCoroutine.Reset();
}

// The row is the jar level and the column the entry's place in the jar. Both are clamped, so an
// out-of-range value reads the nearest edge of the table.
Avatar::AvatarRarity RewardVase::EntryRarity(int32_t level, int32_t k) {
    const auto row = static_cast<size_t>(std::clamp(level, 0, LEVELS - 1));
    const auto column = static_cast<size_t>(std::clamp(k, 0, MAX_AVATARS - 1));
    return jarCharacterSet[row][column];
}

int32_t RewardVase::AvatarEntries() {
    // A remote tunable: more entries than the table's columns would read past them.
    if (rewardAvatarAmount > MAX_AVATARS) {
        Log::w("rewardAvatarAmount {0} is above the {1} reward entries; {1} are given",
               rewardAvatarAmount, MAX_AVATARS);
        return MAX_AVATARS;
    }
    // A negative amount counts as zero, so the loops over the entries do not run.
    return std::max(0, rewardAvatarAmount);
}

// Credits coins, gems and avatar copies, and returns them as a queue in the order in which they
// will be revealed. A currency amount of zero adds no entry, so it costs the player no empty tap.
RewardVase::RewardQueue RewardVase::GiveReward() {
    BuildRewardTables();
    const auto level = static_cast<size_t>(std::clamp(jarLevel, 0, LEVELS - 1));
    const int32_t coins = coinRewards[level];
    const int32_t gems = gemRewards[level];
    RewardQueue queue;
    CoinGiver* wallet = CoinGiver::Instance();
    if (coins > 0) {
        // Without a wallet the amount is still queued and shown, but nothing is credited.
        if (wallet != nullptr) wallet->GiveCoins(coins);
        queue.push_back(std::make_unique<CoinsReward>(coins));
        engine::Trace::Emit("RewardGranted", {{"kind", "coins"}, {"amount", coins}});
    }
    if (gems > 0) {
        if (wallet != nullptr) wallet->GiveGems(gems, true);
        queue.push_back(std::make_unique<GemsReward>(gems));
        engine::Trace::Emit("RewardGranted", {{"kind", "gems"}, {"amount", gems}});
    }
    const UnlockManager* unlocks = UnlockManager::Instance();
    // Taken once for all entries and not narrowed after a draw, so two entries of the same rarity
    // can bring the same avatar; its stock then rises by two.
    const std::vector<const engine::Template*> available =
        unlocks != nullptr ? unlocks->GetAvailableAvatars()
                           : std::vector<const engine::Template*>{};
    bool stockChanged = false;
    const int32_t entries = AvatarEntries();
    for (int32_t k = 0; k < entries; ++k) {
        Avatar::AvatarRarity rarity = EntryRarity(jarLevel, k);
        // Only epic entries in jars of level 2 and 3 can be raised to legendary, each with its own
        // roll. With a chance of 0.2, a roll of 0.15 raises the entry and one of 0.35 leaves it
        // epic.
        if (rarity == Avatar::AvatarRarity::Epic) {
            const float u = engine::Random::value();
            if ((jarLevel == 2 && u <= legendaryChanceRewardJar3) ||
                (jarLevel == 3 && u <= legendaryChanceRewardJar4))
                rarity = Avatar::AvatarRarity::Legendary;
        }
        const engine::Template* avatar =
            Utils::GetRandomAvatarOfRarity(available, static_cast<int32_t>(rarity));
        AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
        // An entry with no matching avatar or no settings is dropped, so the queue can be shorter
        // than the number of entries.
        if (avatar == nullptr || settings == nullptr) continue;
        settings->SetStock(settings->stock() + 1);
        stockChanged = true;
        // The loop index k later picks the cloud's slot. A dropped entry leaves a gap in the
        // numbers, but the rest still differ from each other.
        queue.push_back(std::make_unique<AvatarReward>(avatar, k));
        engine::Trace::Emit("RewardGranted",
                            {{"kind", "avatar"}, {"amount", 1}, {"avatar", settings->avatarName}});
    }
    // Saved once, after both currencies have been added.
    if ((coins > 0 || gems > 0) && wallet != nullptr) wallet->SaveCurrencyToStore();
    // Copies given are kept even if the game closes during the reveal.
    if (stockChanged) Services::GetInstance().GetPersistentStorage().SaveAll();
    return queue;
}

// --- Reveal ---

void RewardVase::OnTapAfterOpen() {
    if (blockTap) return;
    blockTap = true;
    if (TutorialHandManager* hints = TutorialHandManager::Instance())
        hints->DisableTapToGetReward();
    // The slots would be destroyed with the jar while clouds are still flying to them, so they are
    // moved under the genie.
    if (rewardSlotsParent != nullptr && Genie::currentGenie != nullptr)
        rewardSlotsParent->SetParent(Genie::currentGenie->transform(), true);
    // The amount shown last makes room for the next reward.
    if (currencyLabel_ != nullptr) engine::Destroy(currencyLabel_.get());
    currencyLabel_.Reset();
    if (cloud != nullptr) {
        // The follow was off while the cloud stood at the front; turning it on sends the cloud to
        // its slot.
        if (cloud->smoothFollow != nullptr) cloud->smoothFollow->SetEnabled(true);
        if (cloud->sparks != nullptr) cloud->sparks->gameObject()->SetActive(false);
        if (rewardAvatarUI != nullptr) rewardAvatarUI->Exit();
        rewardAvatarUI.Reset();
    }
    if (!rewardsToShow.empty())
        StartRoutine(RevealNext());
    else
        StartRoutine(CloseJar());
}

engine::Routine RewardVase::RevealNext() {
    if (animator != nullptr) animator->SetTrigger(spitHash);
    co_await engine::WaitForSeconds(puffAnimationDelay);
    if (rewardsToShow.empty()) {
        // Without this, an empty queue would leave the jar blocked and unable to close.
        blockTap = false;
        co_return;
    }
    // The routine owns the reward from here, so the pointers cast from it stay valid until it
    // ends.
    std::unique_ptr<Reward> next = std::move(rewardsToShow.front());
    rewardsToShow.pop_front();
    if (auto* coins = dynamic_cast<CoinsReward*>(next.get())) {
        ShowCurrency(CoinGiver::COIN_TYPE, coins->amount);
        engine::Audio::PostEvent(REWARD_COINS_SFX, gameObject());
        co_await engine::WaitForSeconds(puffAnimationCurrencyDelay);
    } else if (auto* gems = dynamic_cast<GemsReward*>(next.get())) {
        ShowCurrency(CoinGiver::GEMS_TYPE, gems->amount);
        engine::Audio::PostEvent(REWARD_BLUECOINS_SFX, gameObject());
        co_await engine::WaitForSeconds(puffAnimationCurrencyDelay);
    } else if (auto* avatar = dynamic_cast<AvatarReward*>(next.get())) {
        ShowAvatar(*avatar);
        engine::Audio::PostEvent(REWARD_AVATAR_SFX, gameObject());
    }
    blockTap = false;
    if (TutorialHandManager* hints = TutorialHandManager::Instance()) hints->EnableTapToGetReward();
}

// Display only: GiveReward has already credited the amount. The pop effect and the label do not
// depend on each other, so either can be missing.
void RewardVase::ShowCurrency(const std::string& currency, int32_t amount) {
    const engine::Vector3 origin = PositionOf(rewardOrigin, transform());
    const bool coins = currency == CoinGiver::COIN_TYPE;
    if (const engine::Template* pop = coins ? coinsPopEffect : gemsPopEffect; pop != nullptr) {
        engine::GameObject* effect =
            Pool::Instantiate(*pop, origin, engine::Quaternion::identity());
        if (OverlayScreen* overlay = OverlayScreen::Instance(); overlay && effect)
            overlay->Add(effect);
    }
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    engine::GameObject* label = maker->MakeCurrencyLabel(rewardOrigin.get());
    if (label == nullptr) return;
    // Kept so that the next tap or OnDestroy can remove the label.
    currencyLabel_ = label;
    if (auto* currencyLabel = label->GetComponent<CurrencyLabel>())
        currencyLabel->SetUp(currency, amount);
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    grow->Init(label->transform(), engine::Vector3::one(), InterpolationFunctions::Linear,
               LABEL_GROW_TIME, 0);
    // The label moves on the canvas, so its start and its end 2.5 higher in the world are both
    // converted first.
    const engine::Vector3 from = Utils::WorldToCanvas(origin, maker->canvas.get());
    const engine::Vector3 to =
        Utils::WorldToCanvas(origin + engine::Vector3{0, LABEL_RISE, 0}, maker->canvas.get());
    auto* rise = InterpolationController::CreateInterpolation<PositionInterpolation>();
    rise->Init(label->transform(), from, to, InterpolationFunctions::EaseOutQuad, LABEL_RISE_TIME,
               0, false);
}

void RewardVase::ShowAvatar(const AvatarReward& reward) {
    // Comes before the template check, so a missing cloud template costs the display but not the
    // unlock.
    UnlockManager::UnlockAvatar(reward.avatar);
    if (rewardAvatarCloudTemplate == nullptr) return;
    AvatarSettings* settings = AvatarSettings::GetSettings(reward.avatar);
    const engine::Color color =
        settings != nullptr ? GetRarityColor(settings->rarity) : engine::Color::white();
    const engine::Vector3 origin = PositionOf(rewardOrigin, transform());
    engine::GameObject* go = rewardAvatarCloudTemplate->Instantiate();
    go->transform()->SetPosition(origin);
    cloud = go->GetComponent<RewardAvatarCloud>();
    if (cloud != nullptr) {
        cloud->rewardedCloud = true;
        cloud->avatarTemplate = reward.avatar;
        engine::Transform* slot = nullptr;
        // The modulo wraps entries beyond the last slot: with 4 slots, entry 5 goes to index 1.
        if (!rewardSlots.empty())
            slot = rewardSlots[static_cast<size_t>(reward.accumulated) % rewardSlots.size()].get();
        cloud->Generate(slot, color, nullptr);
        // Off until the next tap, so that the follow does not pull against the move to the front
        // started below.
        if (cloud->smoothFollow != nullptr) cloud->smoothFollow->SetEnabled(false);
    }
    // Kept even without a RewardAvatarCloud component, so that CloseJar can still clear the object
    // away.
    clouds.emplace_back(go);
    if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(go);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance(); maker && settings && cloud)
        rewardAvatarUI = maker->MakeRewardAvatarUI(settings, cloud.get(), color);
    const engine::Vector3 front = PositionOf(avatarFrontPosition, transform());
    auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
    move->Init(go->transform(), front, InterpolationFunctions::EaseOutExpo, AVATAR_FRONT_TIME, 0,
               false);
}

// --- Closing ---

engine::Routine RewardVase::CloseJar() {
    if (Vases* shelf = Shelf()) shelf->RemoveVase(this);
    if (openButton != nullptr) engine::Destroy(openButton.get());
    openButton.Reset();
    co_await engine::WaitForSeconds(STORAGE_DELAY);

    GameManager* manager = GameManager::Instance();
    const GenieReferences* genieRefs =
        manager != nullptr ? manager->genieReferences.get() : nullptr;
    StorageVase* storage = nullptr;
    if (genieRefs != nullptr && genieRefs->storageVasePrefab != nullptr) {
        engine::GameObject* go = genieRefs->storageVasePrefab->Instantiate();
        storage = go->GetComponent<StorageVase>();
        GameState* state = CurrentState();
        // Chooses between two places for the storage jar: the genie's during a genie visit, the
        // continue screen's in any other state. If the chosen one is missing, the template's
        // position stands.
        const bool genieVisit = dynamic_cast<VaseOpenedState*>(state) != nullptr ||
                                dynamic_cast<GenieState*>(state) != nullptr;
        engine::Transform* place = genieVisit ? genieRefs->storageVaseReference.get() : nullptr;
        if (!genieVisit && manager->continueReferences != nullptr)
            place = manager->continueReferences->storageVaseReference.get();
        if (place != nullptr) go->transform()->SetPosition(place->position());
        if (OverlayScreen* overlay = OverlayScreen::Instance()) overlay->Add(go);
    }
    std::vector<engine::GameObject*> objects;
    for (const engine::Ref<engine::GameObject>& c : clouds)
        if (c != nullptr) objects.push_back(c.get());
    // The shelf destroys the jar before the storage jar is done: the end holds what it needs.
    auto done = [finish = finishOpening, pop = openingScreenPushed_,
                 self = engine::Ref<RewardVase>(this)] {
        // The screen flag and the finish action were copied into the callback, so this call reads
        // nothing from the jar; only the lines after it touch the jar, and only if it still
        // exists.
        FinishStoring(pop, finish);
        if (self != nullptr) self->openingScreenPushed_ = false;
        if (OverlayScreen* overlay = OverlayScreen::Instance())
            overlay->Remove(self != nullptr ? self->gameObject() : nullptr);
    };
    if (storage != nullptr) {
        storage->Store(objects, done);
    } else {
        // No storage jar to take the clouds: they go, and the lock the opening took is released.
        Log::w("RewardVase: no storage jar template; the clouds are removed");
        for (engine::GameObject* object : objects) engine::Destroy(object);
        done();
        // The storage jar would have released the lock; without one it has to happen here, or the
        // screen would stay locked.
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    }
}

// Uses only its arguments and shared objects, so it can run after the jar has been destroyed. The
// finish action comes last and finds the shelf, the screen and the genie's panel already restored;
// an empty one is skipped.
void RewardVase::FinishStoring(bool popScreen, const std::function<void()>& finish) {
    if (Vases* shelf = Shelf()) shelf->AddGhostVase(-1);
    if (popScreen) PopScreen();
    ShowGeniePanel(true);
    if (finish) finish();
}

void RewardVase::PopScreen() { ScreenCanvas::RemoveScreen(); }

// Cleans up after a jar destroyed at any stage, including its label and info panel. The screen is
// popped only while the highlight is still on, since HighlightOff clears that flag when it pops
// the screen itself.
void RewardVase::OnDestroy() {
    Vase::OnDestroy();
    if (currencyLabel_ != nullptr) engine::Destroy(currencyLabel_.get());
    if (rewardInfo != nullptr) engine::Destroy(rewardInfo->gameObject());
    if (highlight && highlightScreen != nullptr) PopScreen();
}
