/*
 * Prepares the special offer's screen and grants the pack once it is sold. Awake starts SetUp,
 * which waits for the services and then the store before giving the screen its amounts, price text
 * and a callback to Claim. Claim credits the coins and gems, draws the avatars and saves, and only
 * then starts SpawnJar, which waits for the main menu, reveals the rewards and removes the screen.
 */
#include "economy/SpecialOfferGiftController.h"

#include "core/GameManager.h"
#include "economy/CoinGiver.h"
#include "economy/DailyGiftController.h"
#include "economy/RewardRevealVase.h"
#include "economy/SpecialOfferScreen.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/ScreenCanvas.h"

using MarrowgateUtils::Services;

namespace {
// The longest the jar waits for the main menu to be the current screen.
constexpr float MENU_WAIT = 3;
} // namespace

void SpecialOfferGiftController::Awake() {
    Singleton<SpecialOfferGiftController>::Awake();
    // A duplicate stops here, so it starts no second SetUp and registers no second save record.
    if (IsDuplicate()) return;
    // A static local is initialised once, so the remote parameters are applied a single time per
    // run, however often the offer's object is created.
    static const bool applied = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<SpecialOfferGiftController>();
        return true;
    }();
    (void)applied;
    // Filled after the remote parameters are applied; built any earlier, it would hold the default
    // rarities.
    rewardAvatarsRarity = {firstAvRarity,  secondAvRarity, thirdAvRarity,
                           quaterAvRarity, fifthAvRarity,  sixthAvRarity};
    if (currentScreen == nullptr) currentScreen = GetComponentInChildren<SpecialOfferScreen>(true);
    StartRoutine(SetUp());
}

engine::Routine SpecialOfferGiftController::SetUp() {
    while (!Services::FullInitReady()) co_await engine::NextFrame{};
    InitializeMementoFromStorage();
    // The store can become ready later than the services, and the listing read below supplies the
    // price text, so both waits are needed.
    Services& hub = Services::GetInstance();
    while (hub.GetStore() == nullptr || !hub.GetStore()->IsReady()) co_await engine::NextFrame{};
    store = hub.GetStore();
    product = store->GetProductListing(sku);
    if (currentScreen == nullptr) co_return;
    const engine::Ref<SpecialOfferGiftController> self(this);
    // The callback checks a Ref to this controller, because the screen keeps it and calls it much
    // later.
    currentScreen->Setup(offerCoins, offerGems, offerAvatars, product.displayPrice.value_or(""),
                         sku, [self] {
                             if (self != nullptr) self->Claim();
                         });
}

// A missing record, or one saved under another version, starts again from a count of 0.
void SpecialOfferGiftController::InitializeMementoFromStorage() {
    auto& storage = Services::GetInstance().GetPersistentStorage();
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION)
        memento = storage.Load<Memento>(SAVE_KEY, false);
    else
        memento = std::make_shared<Memento>();
    storage.Register(SAVE_KEY, memento, SAVE_VERSION, false);
}

void SpecialOfferGiftController::Claim() {
    if (GeneralUI* hud = GeneralUI::Instance()) hud->StartRoutine(hud->GotoMainMenu());
    if (currentScreen != nullptr) currentScreen->HideRoutine();
    if (memento != nullptr) ++memento->rewardsGiven;
    RewardVase::RewardQueue queue;
    CoinGiver* wallet = CoinGiver::Instance();
    // An amount of 0 is neither credited nor shown, so a pack tuned to 0 gems has no gem reward in
    // the jar.
    if (offerCoins > 0) {
        if (wallet != nullptr) wallet->GiveCoins(offerCoins);
        queue.push_back(std::make_unique<RewardVase::CoinsReward>(offerCoins));
    }
    if (offerGems > 0) {
        if (wallet != nullptr) wallet->GiveGems(offerGems, true);
        queue.push_back(std::make_unique<RewardVase::GemsReward>(offerGems));
    }
    if ((offerCoins > 0 || offerGems > 0) && wallet != nullptr) wallet->SaveCurrencyToStore();
    if (offerAvatars > 0)
        for (auto& reward : DailyGiftController::DrawAvatars(offerAvatars, rewardAvatarsRarity))
            queue.push_back(std::move(reward));
    // The pack was paid for: it is kept even if the game closes during the reveal.
    Services::GetInstance().GetPersistentStorage().SaveAll();
    // The queue is moved into the routine, which has to own the rewards while it waits over
    // several frames.
    StartRoutine(SpawnJar(std::move(queue)));
}

engine::Routine SpecialOfferGiftController::SpawnJar(RewardVase::RewardQueue rewards) {
    float waited = 0;
    // Claim has already asked for the main menu. If it is not current after 3 seconds, about 180
    // frames at 60 per second, the jar appears anyway.
    while (waited < MENU_WAIT) {
        const engine::Template* current = ScreenCanvas::GetCurrentScreenCanvasPrefab();
        if (current != nullptr && current->name() == GeneralUI::MAIN_MENU_SCREEN) break;
        co_await engine::EndOfFrame{};
        waited += engine::Time::deltaTime();
    }
    RewardRevealVase::Spawn(SpecialOfferVasePrefab, std::move(rewards));
    // Kept last: this destroys the screen's parent, which is where the screen looks for this
    // controller, so an earlier call could cut the wait short.
    if (currentScreen != nullptr) currentScreen->DestroyScreen();
}

// Makes the offer invisible and lets touches through while its object stays active.
void SpecialOfferGiftController::Hide() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(0);
        group->SetBlocksRaycasts(false);
    }
}
