#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "monetisation/IGameDaily.h"
#include "monetisation/IGameTimer.h"
#include "monetisation/ProductListing.h"
#include "monetisation/TimerNotification.h"
#include "services/Record.h"

namespace MarrowgateUtils {

class IStoreImpl;

// The store service as the game sees it: currencies, features, products and purchases, game
// timers, dailies and inventory. Purchase results arrive as the platform-services events
// OnPurchaseSuccess and OnPurchaseFailed.
class IStore {
public:
    using GetAdditionalMetadataDelegate = std::function<BoxedValue(const std::string& key)>;

    virtual ~IStore() = default;
    virtual void Init() = 0;
    // The store can sell.
    virtual bool IsReady() const = 0;
    virtual bool IsFirstInstall() const = 0;
    // The platform store has listed a product this run.
    virtual bool HaveRealStoreProducts() const = 0;
    // Not const: a rental's check brings its timer up to date first.
    virtual bool CanPurchase(const std::string& sku) = 0;
    // Products paid in coins or gems are settled, and their result reported, before this
    // returns; real-money ones are answered later by the platform store.
    virtual void StartPurchase(const std::string& sku) = 0;
    virtual bool IsAnyFeatureActive(const std::string& filter) const = 0;
    virtual bool IsAnyInAppPurchase(const std::string& filter) const = 0;
    virtual bool IsFeatureActive(const std::string& id) const = 0;
    virtual bool GetAnyFeatureActive() const = 0;
    // The balance of a virtual currency ("coins", "gems").
    virtual int GetVCCount(const std::string& type) const = 0;
    virtual void RestorePurchases() = 0;
    virtual void RequestReview() = 0;
    virtual ProductListing GetProductListing(const std::string& sku) const = 0;
    // The listing's price alone, without building its texts.
    virtual double GetProductPrice(const std::string& sku) const {
        return GetProductListing(sku).price;
    }
    // Not const: both refill the gift budget when it is due.
    virtual bool CanGiftVC(const std::string& type, int count) = 0;
    virtual int GetGiftVCCount(const std::string& type) = 0;
    virtual bool GiftVC(const std::string& type, int count, const std::string& location) = 0;
    // Adds currency earned in play; saved with the next save of any owner.
    virtual void AddVC(const std::string& type, int count, const std::string& location) = 0;
    // The timer of that id, or null (logged) when there is none.
    virtual IGameTimer* GetTimer(const std::string& id) = 0;
    virtual IGameDaily* GetDaily(const std::string& id) = 0;
    virtual void AddInventory(const std::string& item, int count) = 0;
    virtual int CountInventory(const std::string& item) const = 0;
    virtual std::vector<std::string> GetAllItemsInInventory() const = 0;
    // Grants the due reward's product and takes the daily.
    virtual bool RedeemDaily(IGameDaily* daily) = 0;
    // Takes the due reward without granting its product.
    virtual void ConsumeDaily(IGameDaily* daily) = 0;
    // Takes the due reward together with the currencies the caller grants for it, in one save,
    // so neither is kept without the other.
    virtual void ConsumeDaily(IGameDaily* daily,
                              const std::vector<std::pair<std::string, int>>& currencies,
                              const std::string& location) = 0;
    virtual void AddFreeRound(IGameTimer* timer) = 0;
    // Refills the timer so that it no longer waits.
    virtual void ResetGameTimer(IGameTimer* timer) = 0;
    virtual void OnLevelEnded() = 0;
    virtual void OnZoneEnded(bool resetTimers) = 0;
    virtual void CheckTimerLocks() = 0;
    virtual void SetForwardUnlocks(bool active) = 0;
    virtual void InTutorial(bool tutorialActive) = 0;
    // The timer reminders, scheduled as local notifications whenever the game may close while
    // reminders are on; not saved.
    virtual void CleanGameTimersNotifications() = 0;
    virtual void SetGameTimersNotification(TimerNotification notification) = 0;
    // The player's reminders switch, saved with the next save.
    virtual void EnableNotifications(bool enable) = 0;
    virtual bool IsNotificationsEnabled() const = 0;
    virtual void ForceNewTimerActivation(bool activate) = 0;
    virtual void ResetProductPriceFactor(const std::string& sku, float factor) = 0;
    virtual float GetProductPriceFactor(const std::string& sku) const = 0;
    virtual std::string GetProductOrderId(const std::string& sku) const = 0;
    virtual void SetRandomUnlockOrder(bool random) = 0;
    virtual void SetForceActiveTimers(bool force) = 0;
    virtual void UnlockTimer(const std::string& timerId, bool forceUnlocked) = 0;
    virtual void RegisterAdditionalMetadata(const std::string& key,
                                            GetAdditionalMetadataDelegate provider) = 0;
    virtual IStoreImpl* GetStoreImpl() = 0;
};

} // namespace MarrowgateUtils
