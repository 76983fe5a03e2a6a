/*
 * Runs the daily gift from set-up to reveal. Awake applies the tunables and starts a routine that
 * waits for the services, restores the claim counter, then waits for the store and looks up the
 * daily. Only after that can ShowScreen open the claim screen, whose button calls back into Claim.
 * Claim grants currencies and avatar copies, consumes the daily, and hands a queue of the same
 * rewards to a jar for display.
 */
#include "economy/DailyGiftController.h"

#include "avatars/AvatarSettings.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/Utils.h"
#include "economy/CoinGiver.h"
#include "economy/DailyGiftScreen.h"
#include "economy/RewardRevealVase.h"
#include "economy/UnlockManager.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

void DailyGiftController::ApplyParams() {
    // The static's initialiser runs on the first call only, so later calls just rebuild the cycle
    // from the six fields.
    static const bool applied = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<DailyGiftController>();
        return true;
    }();
    (void)applied;
    rewardAvatarsRarity = {firstAvRarity,  secondAvRarity, thirdAvRarity,
                           quaterAvRarity, fifthAvRarity,  sixthAvRarity};
}

void DailyGiftController::Awake() {
    Singleton<DailyGiftController>::Awake();
    // A duplicate must not start a second set-up.
    if (IsDuplicate()) return;
    ApplyParams();
    StartRoutine(SetUp());
}

engine::Routine DailyGiftController::SetUp() {
    while (!Services::FullInitReady()) co_await engine::NextFrame{};
    InitializeBossMementoFromStorage();
    Services& hub = Services::GetInstance();
    while (hub.GetStore() == nullptr || !hub.GetStore()->IsReady()) co_await engine::NextFrame{};
    store = hub.GetStore();
    dailyGift = store->GetDaily(GIFT_ID);
    // Set last, because ShowScreen takes it as the sign that the store lookup is done. The daily
    // itself may still be null and is tested separately.
    intiReady = true;
}

void DailyGiftController::InitializeBossMementoFromStorage() {
    auto& storage = Services::GetInstance().GetPersistentStorage();
    // A record saved under another version is not loaded; counting then restarts from a fresh one.
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION)
        memento = storage.Load<Memento>(SAVE_KEY, false);
    else
        memento = std::make_shared<Memento>();
    storage.Register(SAVE_KEY, memento, SAVE_VERSION, false);
}

bool DailyGiftController::ShowScreen() {
    if (!intiReady || dailyGift == nullptr || !dailyGift->HaveReward()) return false;
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (screenPrefab == nullptr || maker == nullptr) return false;
    engine::GameObject* made = maker->MakeFullScreen(*screenPrefab);
    DailyGiftScreen* screen =
        made != nullptr ? made->GetComponentInChildren<DailyGiftScreen>(true) : nullptr;
    if (screen == nullptr) {
        MarrowgateUtils::Log::e("DailyGiftController: the claim screen has no DailyGiftScreen");
        // Removes the screen just made, which would otherwise stay up with no claim callback.
        if (made != nullptr) engine::Destroy(made);
        return false;
    }
    currentScreen = screen;
    // The callback holds a Ref instead of a bare this, so a claim pressed after the controller is
    // gone does nothing.
    const engine::Ref<DailyGiftController> self(this);
    screen->Setup(dailyCoins, dailyGems, dailyAvatars, [self] {
        if (self != nullptr) self->Claim();
    });
    return true;
}

const engine::Template*
DailyGiftController::GetAvatar(const std::vector<const engine::Template*>& candidates, R rarity) {
    // Steps down one rarity value at a time and includes the requested one: Epic is tried first,
    // then each value below it down to 0. Higher rarities are not tried, so a gift can turn out
    // poorer than its cycle but not richer.
    for (int32_t r = static_cast<int32_t>(rarity); r >= 0; --r)
        if (const engine::Template* avatar = Utils::GetRandomAvatarOfRarity(candidates, r))
            return avatar;
    MarrowgateUtils::Log::w("No avatar of any rarity available to give.");
    return nullptr;
}

RewardVase::RewardQueue DailyGiftController::DrawAvatars(int32_t avatars,
                                                         const std::array<R, 6>& cycle) {
    RewardVase::RewardQueue queue;
    const UnlockManager* unlocks = UnlockManager::Instance();
    // Listed once for the whole draw, so the same avatar can come up more than once. Without an
    // UnlockManager the list is empty and the queue stays empty too.
    const std::vector<const engine::Template*> candidates =
        unlocks != nullptr ? unlocks->GetAvailableAvatars()
                           : std::vector<const engine::Template*>{};
    size_t i = 0;
    for (int32_t k = 0; k < avatars; ++k) {
        const engine::Template* avatar = GetAvatar(candidates, cycle[i]);
        // Advances before the skip below, so a failed draw still uses up its place in the cycle.
        // With six entries, the seventh avatar (k = 6) takes cycle[0] again.
        i = (i + 1) % cycle.size();
        AvatarSettings* settings = AvatarSettings::GetSettings(avatar);
        if (avatar == nullptr || settings == nullptr) continue;
        // The copy is given here; the queued reward only carries it to the reveal.
        settings->SetStock(settings->stock() + 1);
        queue.push_back(std::make_unique<RewardVase::AvatarReward>(avatar, k));
    }
    return queue;
}

void DailyGiftController::Claim() {
    // Checks again that a reward is due, as the screen may have been open for a while and a second
    // call must not grant twice.
    if (store == nullptr || dailyGift == nullptr || !dailyGift->HaveReward()) return;
    // Everything is granted in memory first and written by the one save that also takes the
    // day: a game killed at any moment keeps the gift and the day together, or neither.
    if (memento != nullptr) ++memento->rewardsGiven;
    RewardVase::RewardQueue queue;
    CoinGiver* wallet = CoinGiver::Instance();
    if (dailyCoins > 0) {
        if (wallet != nullptr) wallet->GiveCoins(dailyCoins);
        queue.push_back(std::make_unique<RewardVase::CoinsReward>(dailyCoins));
    }
    if (dailyGems > 0) {
        if (wallet != nullptr) wallet->GiveGems(dailyGems, true);
        queue.push_back(std::make_unique<RewardVase::GemsReward>(dailyGems));
    }
    if ((dailyCoins > 0 || dailyGems > 0) && wallet != nullptr) wallet->SaveCurrencyToStore();
    int32_t avatars = 0;
    if (dailyAvatars > 0) {
        RewardVase::RewardQueue drawn = DrawAvatars(dailyAvatars, rewardAvatarsRarity);
        // Counts the copies really given, which can be fewer than dailyAvatars when draws were
        // skipped; the trace reports this number.
        avatars = static_cast<int32_t>(drawn.size());
        for (auto& reward : drawn) queue.push_back(std::move(reward));
    }
    store->ConsumeDaily(dailyGift);
    // Clamped at 0 because a tunable of zero or less grants nothing above.
    engine::Trace::Emit("DailyGiftClaimed", {{"coins", std::max(0, dailyCoins)},
                                             {"gems", std::max(0, dailyGems)},
                                             {"avatars", avatars}});

    if (currentScreen != nullptr) currentScreen->DestroyScreen();
    currentScreen = nullptr;
    // The jar takes over the queue, whose order is coins, gems, then avatars. By now everything in
    // it has been handled above, so this step is only the showing.
    RewardRevealVase::Spawn(rewardRevealVasePrefab, std::move(queue));
}
