#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"
#include "monetisation/IGameDaily.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/IProduct.h"
#include "monetisation/IStore.h"
#include "monetisation/StoreImpl.h"
#include "monetisation/StoreMemento.h"
#include "monetisation/StoreOrders.h"
#include "monetisation/StoreVCBatchHandler.h"
#include "services/GameDesignParam.h"
#include "services/IRemoteConfigReceiver.h"
#include "services/Record.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class IPlatformServices;
class Analytics;
class INotifications;
class GameMetrics;
class MessageProductListing;
class MessageProductActivation;
namespace Internal {
class RemoteValue;
}

// The store service: currencies, the gift budget, features, inventory, the purchased list, the
// catalogue, game timers and dailies. Start-up sets it up from the settings resource's "store"
// section and initialises it once the saved records are loaded. Its state lives in the saved
// record "STORE"; it saves all records itself after each of its own transactions.
class Store final : public IStore, public IRemoteConfigReceiver {
public:
    using Memento = StoreMemento;
    using MetadataProvider = GetAdditionalMetadataDelegate;

    static constexpr const char* SAVE_KEY = "STORE";
    static constexpr int SAVE_VERSION = 29;
    static constexpr const char* ORDERS_KEY = "STORE_ORDERS";
    static constexpr int ORDERS_VERSION = 1;
    // How long after a reminder's timers are due its notification shows, in seconds.
    static constexpr int32_t NOTIFICATION_DELAY = 60;
    // Real seconds a platform purchase may go unanswered before it counts as failed.
    static constexpr float PURCHASE_ANSWER_TIMEOUT = 60;

    enum class VCPolicy : int32_t { Unkown = 0, Batched = 1, FreeFlow = 2 };
    static VCPolicy PolicyOf(const std::string& type);

    // Starting balances of a new record, and the timer rule's count of rounds.
    static inline int32_t initialCoins = 0;
    static inline int32_t initialGems = 0;
    static inline int32_t runsToActivate = 3;
    GAME_DESIGN_PARAMS(Store, GD_STATIC(initialCoins, "Store", ""),
                       GD_STATIC(initialGems, "Store", ""), GD_STATIC(runsToActivate, "Store", ""));

    Store(std::unique_ptr<IStoreImpl> impl, IPersistentStorage* storage);
    ~Store() override;

    // --- IStore ---
    void Init() override;
    bool IsReady() const override { return impl_->IsReady(); }
    bool IsFirstInstall() const override { return impl_->IsFirstInstall(); }
    bool HaveRealStoreProducts() const override { return gotProductsUpdate_; }
    bool CanPurchase(const std::string& sku) override;
    void StartPurchase(const std::string& sku) override;
    bool IsAnyFeatureActive(const std::string& filter) const override;
    bool IsAnyInAppPurchase(const std::string& filter) const override;
    bool IsFeatureActive(const std::string& id) const override;
    bool GetAnyFeatureActive() const override;
    int GetVCCount(const std::string& type) const override;
    void RestorePurchases() override { impl_->RestorePurchases(); }
    void RequestReview() override { impl_->RequestReview(); }
    ProductListing GetProductListing(const std::string& sku) const override;
    double GetProductPrice(const std::string& sku) const override;
    bool CanGiftVC(const std::string& type, int count) override;
    int GetGiftVCCount(const std::string& type) override;
    bool GiftVC(const std::string& type, int count, const std::string& location) override;
    void AddVC(const std::string& type, int count, const std::string& location) override;
    IGameTimer* GetTimer(const std::string& id) override;
    IGameDaily* GetDaily(const std::string& id) override;
    void AddInventory(const std::string& item, int count) override;
    int CountInventory(const std::string& item) const override;
    std::vector<std::string> GetAllItemsInInventory() const override;
    bool RedeemDaily(IGameDaily* daily) override;
    void ConsumeDaily(IGameDaily* daily) override;
    void ConsumeDaily(IGameDaily* daily, const std::vector<std::pair<std::string, int>>& currencies,
                      const std::string& location) override;
    void AddFreeRound(IGameTimer* timer) override;
    void ResetGameTimer(IGameTimer* timer) override;
    void OnLevelEnded() override;
    void OnZoneEnded(bool resetTimers) override;
    void CheckTimerLocks() override;
    void SetForwardUnlocks(bool active) override { forwardUnlocks_ = active; }
    void InTutorial(bool tutorialActive) override { inTutorial_ = tutorialActive; }
    void CleanGameTimersNotifications() override { pushNotifications_.clear(); }
    void SetGameTimersNotification(TimerNotification notification) override {
        pushNotifications_.push_back(std::move(notification));
    }
    void EnableNotifications(bool enable) override;
    bool IsNotificationsEnabled() const override { return memento_->sendNotifications; }
    void ForceNewTimerActivation(bool activate) override {
        ignoreGameTimersActivation_ = !activate;
    }
    void ResetProductPriceFactor(const std::string& sku, float factor) override;
    float GetProductPriceFactor(const std::string& sku) const override;
    std::string GetProductOrderId(const std::string& sku) const override;
    void SetRandomUnlockOrder(bool random) override { randomUnlocks_ = random; }
    void SetForceActiveTimers(bool force) override { forceActiveTimers_ = force; }
    void UnlockTimer(const std::string& timerId, bool forceUnlocked) override;
    void RegisterAdditionalMetadata(const std::string& key, MetadataProvider provider) override;
    IStoreImpl* GetStoreImpl() override { return impl_.get(); }

    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;

    // --- Wiring and life cycle ---
    void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }
    void SetPlatformServices(IPlatformServices* platform) { platform_ = platform; }
    void SetGameMetrics(GameMetrics* metrics) { gameMetrics_ = metrics; }
    // `settings` is the "store" section, or null when the resource had none.
    void Setup(const nlohmann::ordered_json* settings, bool ignoreStorage);
    // A new empty record; a Setup always follows.
    void ResetAll();
    void LongTick() { batchHandler_.Check(*memento_); }
    void ResetRentedTimers();
    void SetLocalMetadata();

    // --- The catalogue builder ---
    void RegisterProduct(std::unique_ptr<Internal::IProduct> product);
    void AddReferencePrice(const std::string& sku, double price);
    void AddReferenceCategory(const std::string& sku, const std::string& category);
    void RegisterFeature(const std::string& id, bool forcedActive);
    void RegisterGameTimer(const Internal::GameTimer::Config& config);
    void AddUnlockOrder(const std::string& timer) { unlockOrder_.push_back(timer); }
    Internal::GameDaily& RegisterGameDaily(const std::string& id);
    void ConfigureBatchParams(const std::string& type, int32_t lowLevel, int32_t minsToFill,
                              int32_t fillCount);
    void SetMinSpentNoAds(float minSpent) { minSpentForNoAds_ = minSpent; }
    bool HasTimer(const std::string& id) const { return memento_->timers.count(id) != 0; }

    // --- Purchases ---
    void AddToPurchasedList(const std::string& sku, bool forcedActive);
    // Pays a product in virtual currency and grants it; reports the result either way.
    bool ConsumeGemsToActivateProduct(const std::string& type, int count,
                                      Internal::IProduct& product);
    void OnProductListing(const MessageProductListing& msg);
    void OnProductActivation(const MessageProductActivation& msg);
    // The platform store refused a purchase: it is no longer awaited.
    void OnPlatformPurchaseFailed(const std::string& sku);
    void AdRewardGems(const std::string& type, int count, const std::string& network);
    void AdRewardFeature(const std::string& feature, const std::string& network);
    bool IsDisabledAds() const { return memento_->disabledAds; }
    std::vector<std::string> GetAllSkus() const;

    // --- Timer notifications ---
    void SetNotifications(INotifications* notifications) { notifications_ = notifications; }
    // The game may close: the local notifications are scheduled anew, one per reminder.
    void SetupNotifications();
    const std::vector<TimerNotification>& pushNotifications() const { return pushNotifications_; }

    // --- Timers ---
    void UpdateAllTimers();
    void CheckForTimerUnlock(const std::string& sku, bool resetTimer);
    void DisableAllGameTimers();
    bool ResetAllTimersExtraRounds();
    void OnGameTimerLocked() { ignoreGameTimersActivation_ = true; }
    void UpdateAllTimersFullFlag();
    // Not const: these bring every timer up to date first.
    bool IsAllTimersFull();
    bool IsAllTimersConsumed();
    int SecondsForAllTimersFull();

    // For tests and the developer tools.
    Memento& memento() { return *memento_; }
    const std::vector<std::string>& unlockOrder() const { return unlockOrder_; }
    float minSpentForNoAds() const { return minSpentForNoAds_; }
    const StoreVCBatchHandler& batchHandler() const { return batchHandler_; }
    size_t pendingPurchases() const { return pending_.size(); }

private:
    Internal::IProduct* FindProduct(const std::string& sku) const;
    void ReportFailure(const std::string& sku);
    void ReportSuccess(const std::string& sku);
    void TransferGemsFromBatch(const std::string& type, int count);
    void CheckForAdDisable();
    void UnlockNextTimer(bool forceUnlocked);
    void UnlockRandomTimer();
    static bool IsConsumed(const Internal::GameTimer& timer);
    void LoadRecords();
    void NewRecords();
    // The end of each of the store's own transactions: the cloud-save metadata follows the
    // balances, then every record is written.
    void Commit();
    // The remote keys that take more than one line, each named after its key.
    bool RemoteMinSpentNoAds(const Internal::RemoteValue& v);
    bool RemoteForceActive(const std::string& feature, const Internal::RemoteValue& v);
    bool RemoteGemsBatch(const std::string& name, const Internal::RemoteValue& v);
    bool RemoteUnlockOrder(const std::string& indexText, const Internal::RemoteValue& v);
    // Real-money purchases awaiting the platform's answer.
    void AwaitAnswer(const std::string& sku);
    bool TakeAwaited(const std::string& sku);
    engine::Routine AnswerDeadline(std::weak_ptr<bool> alive, uint64_t purchase);
    void AnswerTimedOut(uint64_t purchase);

    std::unique_ptr<IStoreImpl> impl_;
    IPersistentStorage* storage_;
    Analytics* analytics_ = nullptr;
    IPlatformServices* platform_ = nullptr;
    GameMetrics* gameMetrics_ = nullptr;
    INotifications* notifications_ = nullptr;
    std::vector<TimerNotification> pushNotifications_;
    std::shared_ptr<Memento> memento_;
    std::shared_ptr<StoreOrders> orders_;
    std::map<std::string, std::unique_ptr<Internal::IProduct>> products_;
    // The same products by sku for look-ups: jars ask for their price every frame, and the
    // ordered map's walk compares many skus that share a long prefix.
    std::unordered_map<std::string, Internal::IProduct*> productsBySku_;
    StoreVCBatchHandler batchHandler_;
    std::vector<std::string> unlockOrder_;
    bool ignoreGameTimersActivation_ = false;
    bool inTutorial_ = false;
    bool gameTimersExtraRound_ = false;
    bool disableTimers_ = false;
    bool forwardUnlocks_ = false;
    bool randomUnlocks_ = false;
    bool forceActiveTimers_ = false;
    float minSpentForNoAds_ = 0;
    bool gotProductsUpdate_ = false;
    std::vector<std::pair<std::string, MetadataProvider>> metadata_;
    // Purchase number → SKU, while the platform has not answered; and SKUs whose wait ran out,
    // whose late activation is still applied so nothing paid for is lost.
    std::map<uint64_t, std::string> pending_;
    std::multiset<std::string> timedOut_;
    uint64_t purchaseSerial_ = 0;
    bool reportingFailure_ = false;
    // Turns false when the store goes, so a purchase's time-out routine never touches it after.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace MarrowgateUtils
