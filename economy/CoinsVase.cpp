/*
 * Runs a jar that releases avatar clouds, at a price that depends on the game state and on how
 * often it was opened. Awake reads the state into inContinue and inGameOver, and those two flags
 * then steer price, cloud count, odds and timer. OpenVase is the heart of it: it raises the
 * opening count, announces the opening, then creates the clouds one after another with a pause
 * between them. GetCurrentSku and ChancesOfOpening both read that count, so their answers change
 * as soon as it rises. Purchases, the ad reward and the shopping cart hang on around this path.
 */
#include "economy/CoinsVase.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/GamePlayStats.h"
#include "core/Utils.h"
#include "economy/StoreVase.h"
#include "economy/UnlockManager.h"
#include "economy/VaseTag.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

namespace {

MarrowgateUtils::IStore* Store() { return Services::GetInstance().GetStore(); }

// Null without a manager or a state; both casts in Awake then fail, and the jar behaves as one in
// normal play.
GameState* CurrentState() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameState.get() : nullptr;
}

} // namespace

void CoinsVase::Awake() {
    Vase::Awake();
    OnClick = [this] { Open(); };
    GameEventDispatcher::OnVaseOpened.Add(this, &CoinsVase::HandleVaseOpened);
    GameEventDispatcher::OnVaseClosed.Add(this, &CoinsVase::HandleVaseClosed);
    GameEventDispatcher::OnContinueOver.Add(this, &CoinsVase::HandleContinueOver);
    // Stays null without a store. GetCurrentSku and RefreshTimer both allow for that.
    if (MarrowgateUtils::IStore* store = Store()) gameOverTimer = store->GetTimer(GAMEOVER_TIMER);
    GameState* state = CurrentState();
    inContinue = dynamic_cast<ContinueState*>(state) != nullptr;
    inGameOver = dynamic_cast<GameOverState*>(state) != nullptr;
    maxOpenings = isContinueOrGameOver() ? GameOverContinueOpenings : InGameOpenings;
}

void CoinsVase::Start() {
    Vase::Start();
    UpdatePrice();
    if (inContinue) RefreshTimer();
}

void CoinsVase::OnDestroy() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &CoinsVase::HandleVaseOpened);
    GameEventDispatcher::OnVaseClosed.Remove(this, &CoinsVase::HandleVaseClosed);
    GameEventDispatcher::OnContinueOver.Remove(this, &CoinsVase::HandleContinueOver);
    Vase::OnDestroy();
}

// NO_SKU stands for an opening with nothing to buy. On the continue screen there is a SKU only
// while the timer is waiting. In play the first opening has none; after one opening the index is 0
// with fixed unlocks and 1 without, so fixed unlocks walk the list from its first entry and the
// normal case skips that entry. Past the end of the list it is NO_SKU again.
const std::string& CoinsVase::GetCurrentSku() const {
    if (inContinue)
        return gameOverTimer != nullptr && gameOverTimer->IsWaitting() ? gameOverSku : NO_SKU;
    if (inGameOver) return continueSku;
    if (openings <= 0) return NO_SKU;
    const UnlockManager* unlocks = UnlockManager::Instance();
    const bool fixedUnlocks = unlocks != nullptr && unlocks->IsThereFixedUnlocks();
    const int32_t index = fixedUnlocks ? openings - 1 : openings;
    if (index >= SkusLength()) return NO_SKU;
    return skus[static_cast<size_t>(index)];
}

void CoinsVase::BuyVase(const std::string& sku) {
    Vase::BuyVase(sku);
    MarrowgateUtils::IStore* store = Store();
    if (store == nullptr) return;
    // The two products share one price factor chain: buying the continue product copies its factor
    // to the game-over product, and buying the game-over product puts that factor back to 1 and
    // resets the timer.
    if (sku == GAMEOVER_SKU) {
        store->ResetProductPriceFactor(GAMEOVER_SKU, 1);
        store->ResetGameTimer(store->GetTimer(GAMEOVER_TIMER));
    } else if (sku == CONTINUE_SKU) {
        store->ResetProductPriceFactor(GAMEOVER_SKU, store->GetProductPriceFactor(CONTINUE_SKU));
    }
}

void CoinsVase::Close() {
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) factory->AllCloudsWave();
    Vase::Close();
}

bool CoinsVase::CloudsVisibles() const {
    if (Utils::IsVisible(engine::Camera::main(), gameObject())) return true;
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    return factory != nullptr && factory->CheckCloudsVisibility();
}

void CoinsVase::Checkout(ShoppingCart::CheckoutCallback callback) {
    if (shoppingCart != nullptr) {
        shoppingCart->Checkout(std::move(callback));
        return;
    }
    // With no cart the callback still runs, with two empty sets, so a caller waiting for the
    // answer is not left hanging.
    if (callback) callback(ShoppingCart::SkuSet{}, ShoppingCart::SkuSet{});
}

bool CoinsVase::CanCheckout() const {
    return shoppingCart == nullptr || shoppingCart->CanPurchase(std::nullopt, std::nullopt);
}

// The ad takes the place of payment, so the opening starts at price 0.
void CoinsVase::WatchAdCompleted() { StartOpening(0, "ad"); }

std::pair<int32_t, int32_t> CoinsVase::CloudRange(int32_t opening) const {
    const std::array<std::pair<int32_t, int32_t>, 4> ranges{{{firstOpeningMin, firstOpeningMax},
                                                             {secondOpeningMin, secondOpeningMax},
                                                             {thirdOpeningMin, thirdOpeningMax},
                                                             {fourthOpeningMin, fourthOpeningMax}}};
    // Openings count from 1. A number outside the four ranges gives {0, 0}, which both callers
    // turn into no clouds.
    if (opening < 1 || opening > 4) return {0, 0};
    return ranges[static_cast<size_t>(opening - 1)];
}

int32_t CoinsVase::DrawCloudCount(int32_t opening) const {
    const auto [min, max] = CloudRange(opening);
    // An empty range gives its minimum rather than a draw past it.
    return max > min ? engine::Random::Range(min, max) : min;
}

int32_t CoinsVase::MostClouds(int32_t opening) const {
    const auto [min, max] = CloudRange(opening);
    // The upper bound is exclusive, as in the draw: a range of 3 to 6 draws 3, 4 or 5, so the most
    // is 5. An equal pair such as 4 and 4 gives 4 in both methods.
    return max > min ? max - 1 : min;
}

bool CoinsVase::HasRoomForOpening() const {
    const AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    // OpenVase creates no clouds without a factory, so room cannot be what stops the opening.
    if (factory == nullptr) return true;
    // The count is drawn only once the opening is paid, so the room must hold the most it can
    // release; an opening whose count is already drawn needs room for that.
    int32_t clouds = cloudsN >= 0 ? cloudsN : MostClouds(openings + 1);
    // Replaces the drawn count just as OpenVase does, so the check and the release use the same
    // number.
    if (isContinueOrGameOver()) clouds = CONTINUE_CLOUDS;
    return factory->FreeCloudSlotCount() >= clouds;
}

CoinsVase::Chances CoinsVase::ChancesOfOpening() const {
    if (inContinue)
        return {JARStartBasicChance, JARStartCommonChance, JARStartRareChance, JARStartEpicChance,
                JARStartLegendaryChance};
    // OpenVase raises the count before it draws, so 1 means the first opening is under way. The
    // fourth and later openings share the last set, as does a count of 0.
    switch (openings) {
    case 1:
        return {JAR1BasicChance, JAR1CommonChance, JAR1RareChance, JAR1EpicChance,
                JAR1LegendaryChance};
    case 2:
        return {JAR2BasicChance, JAR2CommonChance, JAR2RareChance, JAR2EpicChance,
                JAR2LegendaryChance};
    case 3:
        return {JAR3BasicChance, JAR3CommonChance, JAR3RareChance, JAR3EpicChance,
                JAR3LegendaryChance};
    default:
        return {JAR4BasicChance, JAR4CommonChance, JAR4RareChance, JAR4EpicChance,
                JAR4LegendaryChance};
    }
}

const engine::Template*
CoinsVase::GetRandomAvatar(const std::vector<const engine::Template*>& list) const {
    const Chances c = ChancesOfOpening();
    return Utils::SelectAvatarByRarity(list, c[0], c[1], c[2], c[3], c[4]);
}

const engine::Template*
CoinsVase::ContinueAvatar(size_t index,
                          const std::vector<const engine::Template*>& drawList) const {
    GamePlayStats* stats = GamePlayStats::Instance();
    if (stats == nullptr) return GetRandomAvatar(drawList);
    // A copy, which has to be written back after a draw. The list decides between drawing and
    // repeating: starting empty, clouds 0 to 3 find 0, 1, 2 and 3 entries, so each is drawn and
    // appended. Once four are recorded, a later jar's cloud 2 gets entry 2 again, so the same
    // avatars come back. An index past the recorded entries is drawn and appended too.
    std::vector<Avatar::AvatarId> dealt = stats->initialAvatars();
    if (dealt.size() > 3 && index < dealt.size()) {
        const UnlockManager* unlocks = UnlockManager::Instance();
        if (const engine::Template* again =
                unlocks != nullptr ? unlocks->FindAvatarForAvatarId(dealt[index]) : nullptr)
            return again;
        // A dealt id no avatar carries any more: this cloud is drawn instead, and the list
        // keeps its entries so the other clouds still match.
        Log::w("Dealt avatar {0} is no avatar; cloud {1} is drawn",
               static_cast<int32_t>(dealt[index]), static_cast<int32_t>(index));
        return GetRandomAvatar(drawList);
    }
    const engine::Template* drawn = GetRandomAvatar(drawList);
    // A drawn avatar without settings has no id to record, so it is returned but not remembered.
    if (const AvatarSettings* settings = AvatarSettings::GetSettings(drawn)) {
        dealt.push_back(settings->avatarId);
        stats->SetInitialAvatars(dealt);
    }
    return drawn;
}

bool CoinsVase::Same4Avatars() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->avatarSlots.empty()) return false;
    auto kindOf = [](const engine::Ref<AvatarSlot>& slot) -> const engine::Template* {
        if (slot == nullptr || slot->Avatar() == nullptr) return nullptr;
        return slot->Avatar()->avatarTemplate;
    };
    const engine::Template* first = kindOf(manager->avatarSlots.front());
    // Without this, slots that are all empty would compare as equal. A single empty slot among
    // filled ones fails the comparison below by itself.
    if (first == nullptr) return false;
    return std::all_of(manager->avatarSlots.begin(), manager->avatarSlots.end(),
                       [&](const engine::Ref<AvatarSlot>& slot) { return kindOf(slot) == first; });
}

engine::Routine CoinsVase::OpenVase() {
    transactionInProgress = false;
    // During game over the number comes from gameOverOpenings, and the copy in openings lets the
    // odds and the limit below work unchanged.
    if (inGameOver)
        openings = ++gameOverOpenings;
    else
        ++openings;
    ShowVaseTag(true);
    if (animator != nullptr) {
        animator->SetTrigger(openHash);
        // The last permitted opening also sets the stay-open trigger.
        if (openings >= maxOpenings) animator->SetTrigger(stayOpenHash);
    }
    // A count of 0 or more was drawn earlier and is kept, so the room that HasRoomForOpening
    // checked is the room that gets used.
    if (cloudsN < 0) cloudsN = DrawCloudCount(openings);
    if (isContinueOrGameOver()) cloudsN = CONTINUE_CLOUDS;
    GameEventDispatcher::VaseOpened(this);
    engine::Audio::PostEvent(OPEN_SFX, gameObject());
    if (isContinueOrGameOver()) co_await engine::WaitForSeconds(CONTINUE_DELAY);

    // Each opening starts with an empty cart; until this point Checkout still sees the one from
    // the opening before.
    shoppingCart = std::make_unique<ShoppingCart>();
    const UnlockManager* unlocks = UnlockManager::Instance();
    std::vector<const engine::Template*> drawList;
    if (unlocks != nullptr) drawList = unlocks->GetAvailableAvatars();
    const engine::Vector3 origin =
        cloudOrigin != nullptr ? cloudOrigin->position() : transform()->position();
    for (int32_t i = 0; i < cloudsN; ++i) {
        // If the filled slots all show one avatar, it is taken out of the draw, so the first
        // opening brings something different. The size check keeps a sole available avatar in the
        // list. The test is repeated for each cloud because the slots can change during the
        // pauses.
        if (!isContinueOrGameOver() && openings == 1 && Same4Avatars() && drawList.size() > 1) {
            GameManager* manager = GameManager::Instance();
            const engine::Template* same = manager->avatarSlots.front()->Avatar()->avatarTemplate;
            std::erase(drawList, same);
        }
        const engine::Template* avatar = isContinueOrGameOver()
                                             ? ContinueAvatar(static_cast<size_t>(i), drawList)
                                             : GetRandomAvatar(drawList);
        if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance())
            factory->CreateOrangeVaseCloudWithAvatar(avatar, origin);
        co_await engine::WaitForSeconds(spawnDelay);
    }
    // Back to "not drawn", so the next opening draws its own count. The price is refreshed because
    // the raised opening count can select another SKU.
    cloudsN = -1;
    UpdatePrice();
    openCoroutine.Reset();
}

void CoinsVase::Update() {
    // Unscaled time keeps the countdown moving while the game is paused. Refreshes come at least a
    // second apart.
    updateTime += engine::Time::unscaledDeltaTime();
    if (updateTime < 1) return;
    updateTime = 0;
    if (inContinue) RefreshTimer();
}

void CoinsVase::RefreshTimer() {
    if (!showVaseTag || vaseTag == nullptr || gameOverTimer == nullptr) return;
    if (gameOverTimer->IsWaitting()) {
        UpdatePrice();
        // Seconds are split by division and remainder: 7384 gives 2 hours, 3 minutes and 4
        // seconds. Whole days are dropped, so 25 hours shows as 1.
        const auto total = static_cast<int64_t>(gameOverTimer->RemainingTime().count());
        // The buffer is reused on each refresh, and the helper adds to it, so old text has to go
        // first.
        timerSB.clear();
        Utils::AddTimeToStringBuilder(&timerSB, static_cast<int>(total / 3600 % 24),
                                      static_cast<int>(total / 60 % 60),
                                      static_cast<int>(total % 60));
        vaseTag->SetTimer(timerSB);
        return;
    }
    // The wait is over. A price still due is shown as usual; otherwise the tag invites to open,
    // but only while openings are left. A used-up jar keeps the text it has.
    if (GetPrice() > 0) {
        UpdatePrice();
    } else if (openings < maxOpenings) {
        auto* i18n = Services::GetInstance().GetI18NSupport();
        vaseTag->SetPriceTextOnly(i18n != nullptr ? i18n->LocalizeString(OPEN_NOW) : OPEN_NOW);
    }
    vaseTag->HideTimer();
}

void CoinsVase::SetColliderEnabled(bool enabled) const {
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

void CoinsVase::HandleVaseOpened(Vase* vase) {
    // Only a store jar matters here, and this jar gives up its touches while that one is open. A
    // null argument fails the cast and is ignored as well.
    if (dynamic_cast<StoreVase*>(vase) != nullptr) SetColliderEnabled(false);
}

void CoinsVase::HandleVaseClosed(Vase* vase) {
    if (dynamic_cast<StoreVase*>(vase) == nullptr) return;
    SetColliderEnabled(true);
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance())
        factory->SetCloudsInteractable(true);
}

void CoinsVase::HandleContinueOver() {
    // From here on the jar prices by the timer, draws with the start odds, and refreshes its tag
    // in Update. Later openings raise openings itself and no longer gameOverOpenings. maxOpenings
    // is left as Awake set it.
    inContinue = true;
    inGameOver = false;
}
