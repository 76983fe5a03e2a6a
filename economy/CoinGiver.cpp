/*
 * Keeps the player's coins and gems in two parts: the last balance read from the store and what
 * was earned since. Giving raises the unsaved part and tells listeners at once, with a burst
 * effect when a position is given. A state change or the app going away hands the unsaved part to
 * the store, clears it and reads the balance back, so the total shown does not jump. Start
 * subscribes to the dispatcher and OnDestroy unsubscribes.
 */
#include "economy/CoinGiver.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/Pool.h"
#include "economy/CoinUI.h"
#include "economy/GetCoins.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IStore.h"
#include "monetisation/Saturate.h"
#include "services/IPersistentStorage.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

using MarrowgateUtils::IStore;
using MarrowgateUtils::SaturatingAdd;
using MarrowgateUtils::Services;

namespace {

// The store once the hub is up; none before (tests and the first frames of a scene).
IStore* ReadyStore() {
    return Services::FullInitReady() ? Services::GetInstance().GetStore() : nullptr;
}

} // namespace

bool CoinGiver::RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<CoinGiver>();
    return true;
}

void CoinGiver::Awake() {
    Singleton::Awake();
    if (IsDuplicate()) return;
    // A static local is initialised once per process, so a new CoinGiver in a later scene does not
    // register the parameters again.
    static const bool registered = RegisterParams();
    (void)registered;
}

void CoinGiver::Start() {
    if (IsDuplicate()) return;
    unsavedCoins = 0;
    unsavedGems = 0;
    GameEventDispatcher::OnCurrencyBought.Add(this, &CoinGiver::UpdateCurrencyFromStore);
    // The cast picks the two-argument overload, as the bare name would be ambiguous. The removal
    // in OnDestroy must name the same one.
    GameEventDispatcher::OnStateChanged.Add(
        this,
        static_cast<void (CoinGiver::*)(GameState*, GameState*)>(&CoinGiver::SaveCurrencyToStore));
    subscribed_ = true;
}

void CoinGiver::OnDestroy() {
    // A duplicate never subscribed, and neither did an object destroyed before its Start, so both
    // skip the removal.
    if (subscribed_) {
        GameEventDispatcher::OnCurrencyBought.Remove(this, &CoinGiver::UpdateCurrencyFromStore);
        GameEventDispatcher::OnStateChanged.Remove(
            this, static_cast<void (CoinGiver::*)(GameState*, GameState*)>(
                      &CoinGiver::SaveCurrencyToStore));
        subscribed_ = false;
    }
    Singleton::OnDestroy();
}

int32_t CoinGiver::coins() const { return SaturatingAdd(savedCoins, unsavedCoins); }
int32_t CoinGiver::gems() const { return SaturatingAdd(savedGems, unsavedGems); }

void CoinGiver::GiveCoins(int32_t n) {
    unsavedCoins = SaturatingAdd(unsavedCoins, n);
    UpdateCurrency();
}

int32_t CoinGiver::GiveGems(int32_t n, bool /*checkMaxGems*/) {
    unsavedGems = SaturatingAdd(unsavedGems, n);
    UpdateCurrency();
    return n;
}

void CoinGiver::GiveCoins(engine::Vector3 position, int32_t n, const std::string& soundFXName) {
    GiveCoins(n);
    GiveCurrency(position, n, soundFXName, getCoinsPrefab);
}

void CoinGiver::GiveGems(engine::Vector3 position, int32_t n, const std::string& soundFXName) {
    int32_t given = GiveGems(n, false);
    if (given > 0) GiveCurrency(position, given, soundFXName, getGemsPrefab);
}

void CoinGiver::GiveCurrency(engine::Vector3 position, int32_t n, const std::string& soundFXName,
                             const engine::Template* burst) {
    // The callers have already credited the wallet, so leaving early here costs only the effect.
    if (burst == nullptr) return;
    engine::GameObject* copy = Pool::Instantiate(*burst, position, engine::Quaternion::identity());
    if (copy == nullptr) return;
    if (auto* coins = copy->GetComponent<GetCoins>()) {
        coins->GiveCoins(n, soundFXName);
    } else {
        Pool::Destroy(copy);
    }
}

void CoinGiver::InstantiateCoinUI(int32_t coinsPerItem, engine::Transform* pivot, bool timeReward,
                                  bool rotateClockWise) {
    if (coinUiPrefab == nullptr || pivot == nullptr) return;
    engine::GameObject* copy = coinUiPrefab->Instantiate();
    if (copy == nullptr) return;
    copy->transform()->SetParent(pivot, false);
    copy->transform()->SetAsFirstSibling();
    auto* coin = copy->GetComponent<CoinUI>();
    if (coin == nullptr) {
        // This copy was made straight from the template and not through the pool, so it is
        // destroyed directly, unlike the burst in GiveCurrency.
        engine::Destroy(copy);
        return;
    }
    engine::Vector3 start;
    if (timeReward && coinsUiTimeOrigin != nullptr) {
        start = coinsUiTimeOrigin->position();
    } else {
        // A prize coin starts 400 to the right of the pivot and 135 below it: a pivot at (500,
        // 300) gives (900, 165). A time reward without an origin marker starts here too.
        coinsUiPrizeOrigin = pivot->position() + engine::Vector3{400, -135, 0};
        start = coinsUiPrizeOrigin;
    }
    // With no end marker the coin finishes at the pivot itself.
    engine::Vector3 end = coinsUiEnd != nullptr ? coinsUiEnd->position() : pivot->position();
    coin->Setup(coinsPerItem, start, end, pivot->position(), RADIUS, rotateClockWise);
}

void CoinGiver::SaveCurrencyToStore() {
    GameManager* manager = GameManager::Instance();
    GameState* current = manager != nullptr ? manager->gameState.get() : nullptr;
    HandOver(current != nullptr ? std::string(current->Name()) : std::string());
}

void CoinGiver::SaveCurrencyToStore(GameState* /*prevState*/, GameState* currState) {
    HandOver(currState != nullptr ? std::string(currState->Name()) : std::string());
}

void CoinGiver::HandOver(const std::string& stateName) {
    IStore* store = ReadyStore();
    // Without a store the earnings wait for the next hand-over rather than vanish.
    if (store == nullptr) return;
    const std::string location = engine::Format("{0}_collect", stateName);
    if (unsavedCoins > 0) {
        store->AddVC(COIN_TYPE, unsavedCoins, location);
        engine::Trace::Emit("CurrencyChanged", {{"currency", COIN_TYPE},
                                                {"delta", unsavedCoins},
                                                {"balance", store->GetVCCount(COIN_TYPE)},
                                                {"source", location}});
    }
    // Cleared before the balance is read back, or the amount would count twice: with 100 saved and
    // 20 unsaved the store goes to 120, and coins() must then give 120 + 0 rather than 120 + 20.
    unsavedCoins = 0;
    if (unsavedGems > 0) {
        store->AddVC(GEMS_TYPE, unsavedGems, location);
        engine::Trace::Emit("CurrencyChanged", {{"currency", GEMS_TYPE},
                                                {"delta", unsavedGems},
                                                {"balance", store->GetVCCount(GEMS_TYPE)},
                                                {"source", location}});
    }
    unsavedGems = 0;
    UpdateCurrencyFromStore();
}

void CoinGiver::UpdateCurrencyFromStore() {
    // Without a store the last known balance stands, and only the unsaved part can move the
    // totals.
    if (IStore* store = ReadyStore()) {
        savedCoins = store->GetVCCount(COIN_TYPE);
        savedGems = store->GetVCCount(GEMS_TYPE);
    }
    UpdateCurrency();
}

void CoinGiver::UpdateCurrency() {
    if (coins() != lastCoins) {
        // The new value is stored before listeners run, so one that calls back into the wallet
        // does not raise the same change again.
        lastCoins = coins();
        GameEventDispatcher::CoinsChanged(lastCoins);
    }
    if (gems() != lastGems) {
        lastGems = gems();
        GameEventDispatcher::GemsChanged(lastGems);
    }
}

// The store does not save on its own: what was earned since the last state change is handed
// over and written at once, whichever of the closing notices the other owners hear first.
void CoinGiver::SaveBeforeClosing() {
    // Pause, loss of focus and quit may follow one another; the first hand-over empties both
    // amounts and the later notices stop here without another write.
    if (unsavedCoins <= 0 && unsavedGems <= 0) return;
    // Checked ahead because HandOver would keep the earnings waiting, and SaveAll would then write
    // without them.
    if (ReadyStore() == nullptr) return;
    SaveCurrencyToStore();
    Services::GetInstance().GetPersistentStorage().SaveAll();
}

void CoinGiver::OnApplicationPause(bool paused) {
    if (paused) SaveBeforeClosing();
}

void CoinGiver::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveBeforeClosing();
}

void CoinGiver::OnApplicationQuit() { SaveBeforeClosing(); }
