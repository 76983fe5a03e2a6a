/*
 * Declares the drivers that carry the common analytics interface to Firebase, Facebook and
 * AppsFlyer, together with the small interface through which the AppsFlyer SDK is reached. A
 * caller works through AnalyticsDriverBase, and a driver overrides the reports it translates,
 * leaving the others to the base class. The drivers differ in ownership: the Firebase one owns its
 * adapter, while the other two borrow theirs. NumberText is shared so that amounts get the same
 * text form in different reports.
 */
#pragma once

#include <memory>
#include <string>

#include "monetisation/Analytics.h"
#include "monetisation/Firebase.h"

namespace MarrowgateUtils {

// Forward declarations are enough because the classes below hold plain pointers to these types;
// the source file includes the full definitions it calls.
class GameMetrics;
class IFacebookInternal;

// Driver over the analytics SDK's adapter.
class AnalyticsFirebase final : public AnalyticsDriverBase {
public:
    // Takes over the adapter, which must not be null because the reports use it without a check.
    // gameMetrics is borrowed and may be null.
    AnalyticsFirebase(std::unique_ptr<IFirebase> firebaseImpl, GameMetrics* gameMetrics)
        : firebase_(std::move(firebaseImpl)), gameMetrics_(gameMetrics) {}

    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value, const ExtraParams* extra) override;
    void RegisterPurchase(ProductListing listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature) override;
    void SinkVirtualResource(const std::string& gemType, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    // Of the three drivers here, only this one overrides SourceVirtualResource, LevelStarted and
    // LevelFailed; on the other two those calls end in AnalyticsDriverBase.
    void SourceVirtualResource(const std::string& gemType, float amount,
                               const std::string& itemType, const std::string& itemId) override;
    void LevelStarted(int32_t level) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    void LevelFailed(int32_t level, int32_t score) override;
    void SendCustomDimension(int32_t custId, const std::string& custString,
                             const std::string& value) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;

    // Lends the adapter without giving up ownership: the pointer is valid only as long as this
    // driver lives, and the caller must not delete it.
    IFirebase* firebase() { return firebase_.get(); }

private:
    // Destroying a unique_ptr needs the complete type, which is why Firebase.h is included above
    // instead of a forward declaration.
    std::unique_ptr<IFirebase> firebase_;
    // Read at each purchase for the spender profile, so it must outlive the driver unless it is
    // null.
    GameMetrics* gameMetrics_;
};

// Driver over the social network's app events.
class AnalyticsFacebook final : public AnalyticsDriverBase {
public:
    // The pointer is stored as it is and used without a null check, so the object must exist
    // before the first report and outlive the driver.
    explicit AnalyticsFacebook(IFacebookInternal* facebookImpl) : facebook_(facebookImpl) {}

    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value, const ExtraParams* extra) override;
    void RegisterPurchase(ProductListing listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature) override;
    void SinkVirtualResource(const std::string& gemType, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    void SendCustomDimension(int32_t custId, const std::string& custString,
                             const std::string& value) override;
    // The hub holds every report back while tracking is off, so there is nothing to switch here.
    void SetAnalyticsCollectionEnabled(bool) override {}
    void AdNetworkTotalFailure(const std::string&) {}

private:
    IFacebookInternal* facebook_;
};

// The install-attribution SDK's event log, as the attribution driver uses it.
class IAppsFlyerSdk {
public:
    virtual ~IAppsFlyerSdk() = default;
    // The values may be empty, as SendQualityEvent passes an event name alone.
    virtual void TrackRichEvent(const std::string& name, const EventParams& values) = 0;
    // True stops tracking, the reverse of SetAnalyticsCollectionEnabled.
    virtual void SetDeviceTrackingDisabled(bool disabled) = 0;
};

// Driver over the install-attribution SDK; the game does not create it.
class AnalyticsAppsFlyer final : public AnalyticsDriverBase {
public:
    explicit AnalyticsAppsFlyer(IAppsFlyerSdk* sdk) : sdk_(sdk) {}

    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value, const ExtraParams* extra) override;
    void RegisterPurchase(ProductListing listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    // Overridden only by this driver among the three; the event name reaches the SDK unchanged.
    void SendQualityEvent(const std::string& eventName) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;

private:
    // Borrowed: the driver never deletes it and does not check it for null.
    IAppsFlyerSdk* sdk_;
};

// The default text of a float or a double as the reports carry it: shortest round trip, so a
// whole amount has no decimal point.
std::string NumberText(float v);
std::string NumberText(double v);

} // namespace MarrowgateUtils
