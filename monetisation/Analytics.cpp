/*
 * Turns each call on the hub into calls on the registered back ends, with a few side effects of
 * its own. Most reports run through FanOut, which asks memento() for the saved switch and then
 * calls the drivers; some go on to run the custom-dimension callback. The ad-network reports end
 * in SendEvent and share the adDisplayLock_ counter. SetTracking reaches the drivers without
 * FanOut, and UpdateParamFromRemote routes remote values either to the sample rate or to one
 * particular driver.
 */
#include "monetisation/Analytics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Trace.h"
#include "monetisation/AnalyticsMarrowgate.h"
#include "monetisation/RemoteValue.h"
#include "services/GameServices.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"

// Each returned name is a string literal, so the pointer stays valid for the whole run. The switch
// has no default, which lets a compiler warn when an enumerator is added without a case.
const char* CustomDimensionName(CustomDimensions cd) {
    switch (cd) {
    case ActivitiesUsed:
        return "ActivitiesUsed";
    case traffic_source:
        return "traffic_source";
    case facebook_user:
        return "facebook_user";
    case parental_gate_mode:
        return "parental_gate_mode";
    case push_notification_id:
        return "push_notification_id";
    case notification_status:
        return "notification_status";
    case app_version:
        return "app_version";
    case is_tablet:
        return "is_tablet";
    case zub_explored_cells:
        return "zub_explored_cells";
    case zub_drag_time:
        return "zub_drag_time";
    case zub_walk_time:
        return "zub_walk_time";
    case zub_swipe_count:
        return "zub_swipe_count";
    case zub_idle_time:
        return "zub_idle_time";
    case parental_gate_payments:
        return "parental_gate_payments";
    case admob_ad_chance:
        return "admob_ad_chance";
    case superawesome_ad_chance:
        return "superawesome_ad_chance";
    }
    // Reached only by a value without a case, such as an integer cast to the enum.
    return "";
}

namespace MarrowgateUtils {

namespace {
// A currency amount as the game-services counter takes it: truncated toward zero.
int32_t CounterAmount(float amount) {
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined, so
    // NaN and the infinities count as 0.
    if (!std::isfinite(amount)) return 0;
    // Works in double because it holds both int32_t limits exactly, while a float would round
    // 2147483647 up to 2147483648. So 2.9 gives 2, -2.9 gives -2, and 3e9 is clamped to
    // 2147483647.
    const double t = std::trunc(static_cast<double>(amount));
    return static_cast<int32_t>(std::clamp<double>(t, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}
// Only a run that asks for a trace pays for the line.
void TraceEvent(const std::string& name) {
    if (engine::Trace::IsOpen()) engine::Trace::Emit("AnalyticsEvent", {{"name", name}});
}
} // namespace

// Only stores the pointers; the saved record is read later, on first use or by
// LoadMementoFromStorage. The game services and the storage may be null, as both are checked
// before use.
Analytics::Analytics(IGameServicesInternal* gameServices, IPersistentStorage* storage,
                     IGameMetrics* gameMetrics)
    : gameServices_(gameServices), storage_(storage), gameMetrics_(gameMetrics) {}

// Doesn't look for duplicates: a driver registered twice gets each report twice and needs two
// calls of UnregisterDriver.
void Analytics::RegisterDriver(IAnalyticsDriver* driver) {
    drivers_.push_back(driver);
    // Keeps a typed pointer to this kind of driver so that UpdateParamFromRemote can hand it
    // parameters. A later one of the same kind takes the place of the earlier.
    if (auto* http = dynamic_cast<AnalyticsMarrowgate*>(driver)) {
        Log::d("Got analytics driver AnalyticsMarrowgate.");
        analyticsMarrowgate_ = http;
    }
}

// Removes one registration, the latest. With A, B, A registered, removing A leaves A, B. An
// unknown driver changes nothing.
void Analytics::UnregisterDriver(IAnalyticsDriver* driver) {
    auto it = std::find(drivers_.rbegin(), drivers_.rend(), driver);
    if (it == drivers_.rend()) return;
    // The base of a reverse iterator points one element past the one it refers to, so stepping on
    // once before taking the base gives the forward iterator to the found element.
    drivers_.erase(std::next(it).base());
    // The typed pointer is dropped only once no registration of this driver is left, so that it
    // never outlasts the last one.
    if (analyticsMarrowgate_ == driver &&
        std::find(drivers_.begin(), drivers_.end(), driver) == drivers_.end())
        analyticsMarrowgate_ = nullptr;
}

// Loads on first use, so a report made before the services are ready still sees the saved switch
// if the storage has it by then.
Analytics::Memento& Analytics::memento() {
    if (memento_ == nullptr) LoadMementoFromStorage();
    return *memento_;
}

void Analytics::LoadMementoFromStorage() {
    // A record is loaded only if its version matches. A missing key, another version or no storage
    // leads to a fresh record, which has tracking on.
    if (storage_ != nullptr && storage_->HasKey(SAVE_KEY) &&
        storage_->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage_->Load<Memento>(SAVE_KEY, false);
        return;
    }
    memento_ = std::make_shared<Memento>();
    // Registers the new record under the key and version that the check above looks for. Without
    // storage the switch lasts only as long as this record.
    if (storage_ != nullptr) storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, false);
}

// Calls the drivers directly because FanOut would return early once the switch is off, and they
// would never hear of being disabled. The record is changed first, so a driver that reports back
// from this call already meets the new setting.
void Analytics::SetTracking(bool enabled) {
    memento().analyticsEnabled = enabled;
    for (IAnalyticsDriver* d : drivers_) d->SetAnalyticsCollectionEnabled(enabled);
}

// The player's switch holds for every driver, the social network's included: with it off
// nothing leaves the hub.
template <class F>
void Analytics::FanOut(F&& report) {
    if (!memento().analyticsEnabled) return;
    // Walks a copy of the list, so a driver that registers or unregisters another during a report
    // can't invalidate the loop. One removed midway still gets the current report and must stay
    // alive until it ends. The callable runs before FanOut returns, which is why the lambdas below
    // may capture by reference.
    for (IAnalyticsDriver* d : std::vector<IAnalyticsDriver*>(drivers_)) report(*d);
}

// Isn't held back by the tracking switch: the callback runs even with it off, but what it sends
// through SendCustomDimension is then dropped in FanOut.
void Analytics::CallCustomDimension(CustomDimensionTrigger trigger, const std::string& data) {
    if (cdc_) cdc_(trigger, gameMetrics_, data);
}

// Reads path from idx onwards and returns true only if the value was taken; a path that is too
// short or an unknown name gives false.
bool Analytics::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                      const std::string& value) {
    if (idx >= path.size()) return false;
    if (path[idx] == "sample_rate") {
        // Parsing without exceptions turns malformed text into a discarded value, which fails the
        // integer test below. So "5" is accepted, while "5.0" and "abc" are refused.
        const nlohmann::json rate = nlohmann::json::parse(value, nullptr, false);
        if (!rate.is_number_integer()) return false;
        SetSampleRate(Internal::Low32(rate));
        return true;
    }
    if (path[idx] == "marrowgate") {
        // The driver gets the rest of the path: for {"marrowgate", "x"} and idx 0 it starts at
        // index 1. Without such a driver the value is refused.
        return analyticsMarrowgate_ != nullptr &&
               analyticsMarrowgate_->UpdateParamFromRemote(path, idx + 1, value);
    }
    return false;
}

void Analytics::EnterScreen(const std::string& screenClass, const std::string& screenName) {
    FanOut([&](IAnalyticsDriver& d) { d.EnterScreen(screenClass, screenName); });
    CallCustomDimension(CustomDimensionTrigger::EnterScreen, "");
}

void Analytics::LevelStarted(int32_t level) {
    FanOut([&](IAnalyticsDriver& d) { d.LevelStarted(level); });
}

void Analytics::LevelAchieved(int32_t level, int32_t score, bool isTutorial) {
    FanOut([&](IAnalyticsDriver& d) { d.LevelAchieved(level, score, isTutorial); });
    CallCustomDimension(CustomDimensionTrigger::LevelAchieved, "");
}

void Analytics::LevelFailed(int32_t level, int32_t score) {
    FanOut([&](IAnalyticsDriver& d) { d.LevelFailed(level, score); });
}

void Analytics::SendEvent(const std::string& category, const std::string& action,
                          const std::string& label, int64_t value) {
    // FanOut checks the switch too, but asking here keeps a suppressed event out of the trace as
    // well.
    if (!memento().analyticsEnabled) return;
    TraceEvent(category);
    FanOut([&](IAnalyticsDriver& d) { d.SendEvent(category, action, label, value, nullptr); });
}

void Analytics::SendEvent(const std::string& category, const std::string& action,
                          const std::string& label, int64_t value, const ExtraParams& extra) {
    if (!memento().analyticsEnabled) return;
    TraceEvent(category);
    // Drivers get the address of the caller's map, so one that sends later must copy it.
    FanOut([&](IAnalyticsDriver& d) { d.SendEvent(category, action, label, value, &extra); });
}

void Analytics::SetLeftHanded(bool active) {
    FanOut([&](IAnalyticsDriver& d) { d.SetLeftHanded(active); });
}

void Analytics::SendQualityEvent(const std::string& eventName) {
    FanOut([&](IAnalyticsDriver& d) { d.SendQualityEvent(eventName); });
}

void Analytics::SendCustomDimension(int32_t custId, const std::string& custString,
                                    const std::string& value) {
    FanOut([&](IAnalyticsDriver& d) { d.SendCustomDimension(custId, custString, value); });
}

// Runs the new callback at once, so dimensions known by now are reported without waiting for
// another trigger. An empty callback switches the mechanism off.
void Analytics::SetCustomDimensionCallback(CustomDimensionCallback callback) {
    cdc_ = std::move(callback);
    CallCustomDimension(CustomDimensionTrigger::Constructor, "");
}

void Analytics::SetSampleRate(int32_t sampleRate) {
    FanOut([&](IAnalyticsDriver& d) { d.SetSampleRate(sampleRate); });
}

void Analytics::SetCustomDimension(CustomDimensionTrigger trigger, const std::string& data) {
    CallCustomDimension(trigger, data);
}

void Analytics::LogError(const std::string& logString, const std::string& stackTrace,
                         engine::LogType type) {
    FanOut([&](IAnalyticsDriver& d) { d.LogError(logString, stackTrace, type); });
}

void Analytics::RegisterPurchase(const ProductListing& listing, const std::string& orderId,
                                 const std::string& storeName, const std::string& itemType,
                                 const std::string& cartType, const std::string& receipt,
                                 const std::string& signature) {
    FanOut([&](IAnalyticsDriver& d) {
        d.RegisterPurchase(listing, orderId, storeName, itemType, cartType, receipt, signature);
    });
}

void Analytics::AdNetworkTotalFailure(const std::string& placement) {
    SendEvent("AdNetwork", "TotalFailure", placement, 0);
}

void Analytics::AdNetworkDisplayedAd(const std::string& network) {
    SendEvent("AdNetwork", "Shown", network, 0);
    --adDisplayLock_;
}

// A failure is reported only while a display attempt is open: after one AdNetworkTryDisplay the
// count is 1, so the event goes out and the count returns to 0.
void Analytics::AdNetworkFailed(const std::string& network) {
    if (adDisplayLock_ > 0) SendEvent("AdNetwork", "Failed", network, 0);
    --adDisplayLock_;
}

void Analytics::AdNetworkNotReady(const std::string& network) {
    SendEvent("AdNetwork", "NotReady", network, 0);
}

// Sends nothing; it only opens an attempt that AdNetworkDisplayedAd or AdNetworkFailed closes. The
// count moves even with tracking off.
void Analytics::AdNetworkTryDisplay(const std::string& /*network*/) { ++adDisplayLock_; }

void Analytics::AdNetworkClickedAd(const std::string& network) {
    SendEvent("AdNetwork", "Clicked", network, 0);
}

void Analytics::SinkVirtualResource(const std::string& gemType, float amount,
                                    const std::string& itemType, const std::string& itemId) {
    FanOut([&](IAnalyticsDriver& d) { d.SinkVirtualResource(gemType, amount, itemType, itemId); });
    // The game-services counter isn't a driver, so FanOut doesn't cover it and the switch has to
    // be asked again. Only "gems" is counted, and an amount of 12.7 adds 12, while the drivers get
    // the full 12.7.
    if (gemType == "gems" && gameServices_ != nullptr && memento().analyticsEnabled)
        gameServices_->EventIncrement(GEMS_SPENT_EVENT, CounterAmount(amount));
}

void Analytics::SourceVirtualResource(const std::string& gemType, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    FanOut(
        [&](IAnalyticsDriver& d) { d.SourceVirtualResource(gemType, amount, itemType, itemId); });
    if (gemType == "gems" && gameServices_ != nullptr && memento().analyticsEnabled)
        gameServices_->EventIncrement(GEMS_EARNED_EVENT, CounterAmount(amount));
}

void Analytics::SetUserEmail(const std::string& email) {
    FanOut([&](IAnalyticsDriver& d) { d.SetUserEmail(email); });
}

void Analytics::SetRemoteParamsVersion(int32_t version) {
    FanOut([&](IAnalyticsDriver& d) { d.SetRemoteParamsVersion(version); });
    // The callback comes after the drivers have the version, so dimensions it sends follow that
    // version in every driver.
    CallCustomDimension(CustomDimensionTrigger::RemoteParamsVersion, std::to_string(version));
}

void Analytics::NoMoreTimers(bool noMore) {
    FanOut([&](IAnalyticsDriver& d) { d.NoMoreTimers(noMore); });
    CallCustomDimension(CustomDimensionTrigger::NoMoreTimers, noMore ? "True" : "False");
}

void Analytics::AppPause(bool isPaused) {
    FanOut([&](IAnalyticsDriver& d) { d.AppPause(isPaused); });
}

} // namespace MarrowgateUtils
