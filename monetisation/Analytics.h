/*
 * Connects the game's reports to any number of analytics back ends. The game calls IAnalytics,
 * Analytics implements it and passes each report on to the matching IAnalyticsDriver method, and
 * AnalyticsDriverBase spares a small back end the methods it has no use for. Drivers are
 * registered as plain pointers, and nothing is queued, so a driver misses reports made before its
 * registration. The saved tracking switch in Analytics::Memento governs all of them.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "monetisation/ProductListing.h"

// The custom dimensions the game reports; senders pass the id and the enumerator's own name.
enum CustomDimensions : int32_t {
    // The numbers are the ids that leave the game, so they are written out and have gaps, such as
    // 15 followed by 17. Changing one would file its values under another id. The enum is
    // unscoped, so an enumerator converts to the int32_t that SendCustomDimension takes.
    ActivitiesUsed = 2,
    traffic_source = 3,
    facebook_user = 8,
    parental_gate_mode = 9,
    push_notification_id = 11,
    notification_status = 12,
    app_version = 13,
    is_tablet = 14,
    zub_explored_cells = 15,
    zub_drag_time = 17,
    zub_walk_time = 18,
    zub_swipe_count = 19,
    zub_idle_time = 20,
    parental_gate_payments = 34,
    admob_ad_chance = 35,
    superawesome_ad_chance = 36,
};
const char* CustomDimensionName(CustomDimensions cd);

namespace MarrowgateUtils {

// Forward declarations are enough here because the hub only holds pointers to these types.
class IGameServicesInternal;
class IGameMetrics;
class IPersistentStorage;

using ExtraParams = std::map<std::string, std::string>;

// Why the custom dimensions may have changed.
enum class CustomDimensionTrigger {
    // Sent when a callback is installed, not when the hub is constructed.
    Constructor = 0,
    // Comes with empty data, as LevelAchieved does.
    EnterScreen = 1,
    LevelAchieved = 2,
    // The data is the version as decimal text, such as "12".
    RemoteParamsVersion = 3,
    // The data is "True" or "False", with a capital letter.
    NoMoreTimers = 4,
};
using CustomDimensionCallback = std::function<void(CustomDimensionTrigger trigger,
                                                   IGameMetrics* metrics, const std::string& data)>;

// The analytics hub as the game sees it.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void EnterScreen(const std::string& screenClass, const std::string& screenName) = 0;
    virtual void LevelStarted(int32_t level) = 0;
    virtual void LevelAchieved(int32_t level, int32_t score, bool isTutorial) = 0;
    virtual void LevelFailed(int32_t level, int32_t score) = 0;
    virtual void SendEvent(const std::string& category, const std::string& action,
                           const std::string& label, int64_t value) = 0;
    // Even an empty map counts as extra parameters: drivers then get a pointer to it, not the null
    // of the shorter overload.
    virtual void SendEvent(const std::string& category, const std::string& action,
                           const std::string& label, int64_t value, const ExtraParams& extra) = 0;
    virtual void SetLeftHanded(bool active) = 0;
    virtual void SendQualityEvent(const std::string& eventName) = 0;
    virtual void SendCustomDimension(int32_t custId, const std::string& custString,
                                     const std::string& value) = 0;
    // The hub keeps a single callback, so a second call replaces the first.
    virtual void SetCustomDimensionCallback(CustomDimensionCallback callback) = 0;
    virtual void DisableTracking() = 0;
    virtual void EnableTracking() = 0;
};

// One analytics back end; the hub calls every registered driver in registration order.
class IAnalyticsDriver {
public:
    virtual ~IAnalyticsDriver() = default;
    virtual void EnterScreen(const std::string& screenClass, const std::string& screenName) = 0;
    virtual void LogError(const std::string& logString, const std::string& stackTrace,
                          engine::LogType type) = 0;
    // `extra` is null when the report had no extra parameters.
    virtual void SendEvent(const std::string& category, const std::string& action,
                           const std::string& label, int64_t value, const ExtraParams* extra) = 0;
    // The listing is taken by value, so each driver gets a copy of its own that it may change or
    // keep.
    virtual void RegisterPurchase(ProductListing listing, const std::string& orderId,
                                  const std::string& storeName, const std::string& itemType,
                                  const std::string& cartType, const std::string& receipt,
                                  const std::string& signature) = 0;
    virtual void SinkVirtualResource(const std::string& gemType, float amount,
                                     const std::string& itemType, const std::string& itemId) = 0;
    virtual void SourceVirtualResource(const std::string& gemType, float amount,
                                       const std::string& itemType, const std::string& itemId) = 0;
    virtual void LevelStarted(int32_t level) = 0;
    virtual void LevelAchieved(int32_t level, int32_t score, bool isTutorial) = 0;
    virtual void LevelFailed(int32_t level, int32_t score) = 0;
    virtual void SetUserEmail(const std::string& email) = 0;
    // Passed on like any report, so a driver gets no new rate while tracking is off.
    virtual void SetSampleRate(int32_t sampleRate) = 0;
    virtual void SetLeftHanded(bool active) = 0;
    virtual void SetRemoteParamsVersion(int32_t version) = 0;
    virtual void NoMoreTimers(bool noMore) = 0;
    virtual void AppPause(bool isPaused) = 0;
    virtual void SendQualityEvent(const std::string& eventName) = 0;
    virtual void SendCustomDimension(int32_t custId, const std::string& custString,
                                     const std::string& value) = 0;
    // The one call the hub makes whatever the switch says, since it carries the switch itself. It
    // comes only when the setting is applied, not at registration, so a driver added later isn't
    // told the current state.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// A driver for the back ends that take only a few reports: every operation does nothing.
class AnalyticsDriverBase : public IAnalyticsDriver {
public:
    // A derived driver overrides just the reports it handles. A new pure virtual method in
    // IAnalyticsDriver needs an empty body here too, or the classes derived from this one become
    // abstract.
    void EnterScreen(const std::string&, const std::string&) override {}
    void LogError(const std::string&, const std::string&, engine::LogType) override {}
    void SendEvent(const std::string&, const std::string&, const std::string&, int64_t,
                   const ExtraParams*) override {}
    void RegisterPurchase(ProductListing, const std::string&, const std::string&,
                          const std::string&, const std::string&, const std::string&,
                          const std::string&) override {}
    void SinkVirtualResource(const std::string&, float, const std::string&,
                             const std::string&) override {}
    void SourceVirtualResource(const std::string&, float, const std::string&,
                               const std::string&) override {}
    void LevelStarted(int32_t) override {}
    void LevelAchieved(int32_t, int32_t, bool) override {}
    void LevelFailed(int32_t, int32_t) override {}
    void SetUserEmail(const std::string&) override {}
    void SetSampleRate(int32_t) override {}
    void SetLeftHanded(bool) override {}
    void SetRemoteParamsVersion(int32_t) override {}
    void NoMoreTimers(bool) override {}
    void AppPause(bool) override {}
    void SendQualityEvent(const std::string&) override {}
    void SendCustomDimension(int32_t, const std::string&, const std::string&) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
};

// Declared only, to keep that driver's header out of this one; the cast in RegisterDriver needs
// the full type, so the .cpp includes it.
class AnalyticsMarrowgate;

// The analytics hub: every report goes to every driver in registration order, while the player's
// saved tracking switch is on. Beside the fan-out it counts gem flows as game-services events,
// ad displays under way, and tells the custom-dimension callback when dimensions may have changed.
class Analytics final : public IAnalytics {
public:
    // The record is loaded only when both key and version match what was stored. Raising
    // SAVE_VERSION therefore makes existing records go unread and starts players from the
    // defaults.
    static constexpr const char* SAVE_KEY = "ANALYTICS";
    static constexpr int SAVE_VERSION = 1;
    // The game-services events of gems spent and earned.
    static constexpr const char* GEMS_SPENT_EVENT = "event_gems_spent";
    static constexpr const char* GEMS_EARNED_EVENT = "event_gems_earned";

    // The saved part of the hub. Visit hands each field to the visitor with its name, so a new
    // field needs its own line there to be part of the record.
    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        // Tracking is on until it is switched off.
        bool analyticsEnabled = true;
        template <class V>
        void Visit(V& v) {
            // The field goes by reference, so the same method can serve a visitor that reads it
            // and one that fills it.
            v("analyticsEnabled", analyticsEnabled);
        }
    };

    // Takes no ownership: the three objects must outlive the hub, since it uses them on later
    // calls.
    Analytics(IGameServicesInternal* gameServices, IPersistentStorage* storage,
              IGameMetrics* gameMetrics);

    // The hub doesn't own the driver; whoever does must call UnregisterDriver before destroying
    // it, once for each registration.
    void RegisterDriver(IAnalyticsDriver* driver);
    void UnregisterDriver(IAnalyticsDriver* driver);
    // `idx` is the position in `path` of the first name not yet consumed by the caller.
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value);

    // IAnalytics
    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void LevelStarted(int32_t level) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    void LevelFailed(int32_t level, int32_t score) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value, const ExtraParams& extra) override;
    void SetLeftHanded(bool active) override;
    void SendQualityEvent(const std::string& eventName) override;
    void SendCustomDimension(int32_t custId, const std::string& custString,
                             const std::string& value) override;
    void SetCustomDimensionCallback(CustomDimensionCallback callback) override;
    // Changes the saved record and tells every registered driver, as EnableTracking does.
    void DisableTracking() override { SetTracking(false); }
    void EnableTracking() override { SetTracking(true); }

    // What only the services call.
    void SetSampleRate(int32_t sampleRate);
    // Lets services run the custom-dimension callback for a trigger of their choice; despite the
    // name it sets no value itself.
    void SetCustomDimension(CustomDimensionTrigger trigger, const std::string& data);
    void LogError(const std::string& logString, const std::string& stackTrace,
                  engine::LogType type);
    void RegisterPurchase(const ProductListing& listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature);
    void AdNetworkTotalFailure(const std::string& placement);
    void AdNetworkDisplayedAd(const std::string& network);
    void AdNetworkFailed(const std::string& network);
    void AdNetworkNotReady(const std::string& network);
    // Call it before the display attempt, and follow it with AdNetworkDisplayedAd or
    // AdNetworkFailed. The network name isn't used, so attempts on different networks share one
    // count.
    void AdNetworkTryDisplay(const std::string& network);
    void AdNetworkClickedAd(const std::string& network);
    // `amount` reaches the drivers as given, whereas the gem counter gets whole numbers.
    void SinkVirtualResource(const std::string& gemType, float amount, const std::string& itemType,
                             const std::string& itemId);
    void SourceVirtualResource(const std::string& gemType, float amount,
                               const std::string& itemType, const std::string& itemId);
    void SetUserEmail(const std::string& email);
    void SetRemoteParamsVersion(int32_t version);
    void NoMoreTimers(bool noMore);
    void AppPause(bool isPaused);

    // Reads the record again (the start-up step where all services become ready).
    void LoadMementoFromStorage();
    // Not const because the first call may load the record.
    bool analyticsEnabled() { return memento().analyticsEnabled; }
    int32_t adDisplayLock() const { return adDisplayLock_; }

private:
    // Use this rather than memento_, which is null until the first load.
    Memento& memento();
    // Shared by EnableTracking and DisableTracking so that the record and the drivers change
    // together.
    void SetTracking(bool enabled);
    // Calls `report` on every driver, unless the player switched tracking off.
    template <class F>
    void FanOut(F&& report);
    // Does nothing when no callback is set.
    void CallCustomDimension(CustomDimensionTrigger trigger, const std::string& data);

    IGameServicesInternal* gameServices_;
    IPersistentStorage* storage_;
    IGameMetrics* gameMetrics_;
    // Registration order, duplicates included; the pointers aren't owned.
    std::vector<IAnalyticsDriver*> drivers_;
    // Points to a driver that is also in drivers_, or is null; RegisterDriver and UnregisterDriver
    // keep the two in step.
    AnalyticsMarrowgate* analyticsMarrowgate_ = nullptr;
    CustomDimensionCallback cdc_;
    // Goes up with each display attempt and down with each shown or failed ad. It isn't saved, so
    // it starts from 0 in each new hub.
    int32_t adDisplayLock_ = 0;
    // Null until first use or LoadMementoFromStorage, then shared because the storage is handed
    // this same pointer when a fresh record is registered.
    std::shared_ptr<Memento> memento_;
};

} // namespace MarrowgateUtils
