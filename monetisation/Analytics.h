#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/ProductListing.h"

namespace MarrowgateUtils {

class IGameServicesInternal;
class IPersistentStorage;

// One analytics back end; the hub calls every registered driver in registration order.
class IAnalyticsDriver {
public:
    virtual ~IAnalyticsDriver() = default;
    virtual void EnterScreen(const std::string& screenClass, const std::string& screenName) = 0;
    // A real-money purchase, with the listing whose reference price counts as spend.
    virtual void RegisterPurchase(const ProductListing& /*listing*/, const std::string& /*orderId*/,
                                  const std::string& /*productType*/) {}
    // Game currency spent on an item.
    virtual void SinkVirtualResource(const std::string& /*type*/, int /*count*/,
                                     const std::string& /*itemType*/,
                                     const std::string& /*itemId*/) {}
    virtual void LevelStarted(int32_t /*level*/) {}
    virtual void LevelAchieved(int32_t /*level*/, int32_t /*score*/, bool /*isTutorial*/) {}
    virtual void SetLeftHanded(bool /*active*/) {}
    virtual void SetAnalyticsCollectionEnabled(bool /*enabled*/) {}
};

// The analytics hub as the game sees it.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void EnterScreen(const std::string& screenClass, const std::string& screenName) = 0;
};

// The analytics hub: screens, levels, events and custom dimensions, sent to every driver.
// Not built yet: levels, events, custom dimensions, the saved record, error reports and the
// store's currency and timer reports; only screen entries and purchases reach the drivers.
class Analytics final : public IAnalytics {
public:
    explicit Analytics(IGameServicesInternal* gameServices) : gameServices_(gameServices) {}

    void RegisterDriver(IAnalyticsDriver* driver) { drivers_.push_back(driver); }
    void EnterScreen(const std::string& screenClass, const std::string& screenName) override {
        for (IAnalyticsDriver* d : drivers_) d->EnterScreen(screenClass, screenName);
    }
    // Store reports; until the analytics work only the purchase and the spend reach the drivers
    // (the player metrics count them there).
    void SourceVirtualResource(const std::string& /*type*/, int /*count*/,
                               const std::string& /*itemType*/, const std::string& /*itemId*/) {}
    void SinkVirtualResource(const std::string& type, int count, const std::string& itemType,
                             const std::string& itemId) {
        for (IAnalyticsDriver* d : drivers_) d->SinkVirtualResource(type, count, itemType, itemId);
    }
    void RegisterPurchase(const ProductListing& listing, const std::string& orderId,
                          const std::string& /*storeName*/, const std::string& productType,
                          const std::string& /*cartType*/, const std::string& /*receipt*/,
                          const std::string& /*signature*/) {
        for (IAnalyticsDriver* d : drivers_) d->RegisterPurchase(listing, orderId, productType);
    }
    void NoMoreTimers(bool /*allConsumed*/) {}
    void LoadMementoFromStorage() {}
    bool analyticsEnabled() const { return analyticsEnabled_; }
    void EnableTracking() { tracking_ = true; }
    void DisableTracking() { tracking_ = false; }
    bool tracking() const { return tracking_; }
    void LogError(const std::string& /*message*/, const std::string& /*stackTrace*/, int /*type*/) {
    }
    // Not built yet: the analytics' remote settings; the version of the remote values is kept.
    void SetRemoteParamsVersion(int32_t version) { remoteParamsVersion_ = version; }
    int32_t remoteParamsVersion() const { return remoteParamsVersion_; }
    bool UpdateParamFromRemote(const std::vector<std::string>& /*path*/, size_t /*idx*/,
                               const std::string& /*value*/) {
        return false;
    }

private:
    [[maybe_unused]] IGameServicesInternal* gameServices_;
    std::vector<IAnalyticsDriver*> drivers_;
    bool analyticsEnabled_ = true;
    bool tracking_ = false;
    int32_t remoteParamsVersion_ = 0;
};

// The analytics SDK's adapter, made by the platform factory.
class IFirebase {
public:
    virtual ~IFirebase() = default;
};
// Not built yet: the SDK adapter; it has no operations.
class FirebaseDesktop final : public IFirebase {};

class GameMetrics;
class IFacebookInternal;

// Driver over the analytics SDK.
// Not built yet: sends nothing to the SDK.
class AnalyticsFirebase final : public IAnalyticsDriver {
public:
    AnalyticsFirebase(std::unique_ptr<IFirebase> sdk, GameMetrics* metrics)
        : sdk_(std::move(sdk)), metrics_(metrics) {}
    void EnterScreen(const std::string&, const std::string&) override {}

private:
    std::unique_ptr<IFirebase> sdk_;
    [[maybe_unused]] GameMetrics* metrics_;
};

// Driver over the social network's app events.
// Not built yet: sends nothing to the social network.
class AnalyticsFacebook final : public IAnalyticsDriver {
public:
    explicit AnalyticsFacebook(IFacebookInternal* facebook) : facebook_(facebook) {}
    void EnterScreen(const std::string&, const std::string&) override {}

private:
    [[maybe_unused]] IFacebookInternal* facebook_;
};

} // namespace MarrowgateUtils
