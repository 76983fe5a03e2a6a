/*
 * Three drivers turn the game's analytics reports into calls on outside SDKs. The Firebase driver
 * builds a list of key and value text for an event and hands it to its adapter, adding the spender
 * profile from the game metrics to purchases. The Facebook driver passes arguments on almost as
 * they come, and the AppsFlyer driver sends named events with text values. The drivers keep no
 * queue and no state between reports, so a report is forwarded within the call that made it.
 * Values an SDK call has no place for are dropped here, which shows as unnamed parameters.
 */
#include "monetisation/AnalyticsDrivers.h"

#include <charconv>

#include "engine/Format.h"
#include "monetisation/Facebook.h"
#include "services/GameMetrics.h"

namespace MarrowgateUtils {

namespace {
// std::to_chars without a precision writes the shortest text that reads back as the same value,
// and takes fixed or scientific form by length. So 1000 gives 1000, but 100000 gives 1e+05,
// because that is one character shorter. The result does not depend on the locale, so the decimal
// separator is a point.
template <class T>
std::string ShortestText(T v) {
    // The shortest form of a float or a double fits well within 64 characters; the "0" below
    // covers a failed conversion.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Start and end of a level share the event name "Progress", and the kind value tells them apart.
// Callers that have a score append it after these two entries.
EventParams Progress(const char* kind, int32_t level) {
    return {{"kind", kind}, {"level", engine::Format("{0:D5}", level)}};
}

// Replaces the value of an existing key in place, or appends a new pair, so a key stays unique and
// the order of first insertion is kept. The search is linear, which suits the short lists used
// here.
void Put(EventParams& params, const std::string& key, const std::string& value) {
    for (auto& [k, v] : params) {
        if (k == key) {
            v = value;
            return;
        }
    }
    params.emplace_back(key, value);
}
} // namespace

// The float overload must not go through double: 0.1f gives 0.1 here, but widened first it would
// give 0.10000000149011612.
std::string NumberText(float v) { return ShortestText(v); }
std::string NumberText(double v) { return ShortestText(v); }

// --- AnalyticsFirebase ---

void AnalyticsFirebase::EnterScreen(const std::string& screenClass, const std::string& screenName) {
    firebase_->SendScreenView(screenClass, screenName);
}

// The numeric value is not forwarded to Firebase. An extra entry whose key is "action" or "label"
// replaces the argument of that name, because extras go in through Put after both.
void AnalyticsFirebase::SendEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int64_t /*value*/,
                                  const ExtraParams* extra) {
    EventParams params;
    // With no action, no label and no extras the event goes out without parameters. If one of them
    // is present, both action and label are sent, even when one is an empty string.
    if (!action.empty() || !label.empty() || (extra != nullptr && !extra->empty())) {
        params = {{"action", action}, {"label", label}};
        if (extra != nullptr)
            for (const auto& [k, v] : *extra) Put(params, k, v);
    }
    firebase_->SendEvent(category, params);
}

// Item type, cart type, receipt and signature are left out of this report. A listing without a
// currency, or a driver without game metrics, still sends the key, with empty text.
void AnalyticsFirebase::RegisterPurchase(ProductListing listing, const std::string& orderId,
                                         const std::string& storeName, const std::string&,
                                         const std::string&, const std::string&,
                                         const std::string&) {
    firebase_->SendEvent(
        "Purchase", {{"sku", listing.sku},
                     {"price", NumberText(listing.price)},
                     {"currency", listing.currency.value_or("")},
                     {"orderId", orderId},
                     {"store", storeName},
                     {"spenderProfile", gameMetrics_ != nullptr ? gameMetrics_->GetSpenderProfile()
                                                                : std::string()}});
}

// The item type is not sent; the amount goes as text from the float overload of NumberText.
void AnalyticsFirebase::SinkVirtualResource(const std::string& gemType, float amount,
                                            const std::string&, const std::string& itemId) {
    firebase_->SendEvent(
        "Sink", {{"currency", gemType}, {"itemId", itemId}, {"amount", NumberText(amount)}});
}

void AnalyticsFirebase::SourceVirtualResource(const std::string& gemType, float amount,
                                              const std::string&, const std::string& itemId) {
    firebase_->SendEvent(
        "Source", {{"currency", gemType}, {"itemId", itemId}, {"amount", NumberText(amount)}});
}

void AnalyticsFirebase::LevelStarted(int32_t level) {
    firebase_->SendEvent("Progress", Progress("LevelStarted", level));
}

// The tutorial flag is not sent, so tutorial levels look like others in this event.
void AnalyticsFirebase::LevelAchieved(int32_t level, int32_t score, bool) {
    EventParams params = Progress("LevelAchieved", level);
    params.emplace_back("score", std::to_string(score));
    firebase_->SendEvent("Progress", params);
}

void AnalyticsFirebase::LevelFailed(int32_t level, int32_t score) {
    EventParams params = Progress("LevelFailed", level);
    params.emplace_back("score", std::to_string(score));
    firebase_->SendEvent("Progress", params);
}

// The numeric id is ignored: custString is the name of the user property and value its content.
void AnalyticsFirebase::SendCustomDimension(int32_t, const std::string& custString,
                                            const std::string& value) {
    firebase_->SetUserProperty(custString, value);
}

void AnalyticsFirebase::SetAnalyticsCollectionEnabled(bool enabled) {
    firebase_->SetAnalyticsCollectionEnabled(enabled);
}

// --- AnalyticsFacebook ---

void AnalyticsFacebook::EnterScreen(const std::string& screenClass, const std::string& screenName) {
    facebook_->LogEnterScreenEvent(screenClass, screenName);
}

// LogAppEvent takes the value as text, and extra is passed on as the same pointer, which may be
// null.
void AnalyticsFacebook::SendEvent(const std::string& category, const std::string& action,
                                  const std::string& label, int64_t value,
                                  const ExtraParams* extra) {
    facebook_->LogAppEvent(category, action, label, std::to_string(value), extra);
}

// Only sku, price and currency reach Facebook. The price is cast to float for LogPurchase, so it
// carries about seven significant digits.
void AnalyticsFacebook::RegisterPurchase(ProductListing listing, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&) {
    facebook_->LogPurchase(listing.sku, static_cast<float>(listing.price),
                           listing.currency.value_or(""));
}

void AnalyticsFacebook::SinkVirtualResource(const std::string& gemType, float amount,
                                            const std::string& itemType,
                                            const std::string& itemId) {
    facebook_->SpentCredits(gemType, amount, itemType, itemId);
}

void AnalyticsFacebook::LevelAchieved(int32_t level, int32_t score, bool) {
    facebook_->LevelAchieved(level, score);
}

// Sent as an ordinary event. With custString "tier" and value "gold" the action is "tier", the
// label "tier_gold" and the value "gold".
void AnalyticsFacebook::SendCustomDimension(int32_t, const std::string& custString,
                                            const std::string& value) {
    facebook_->LogAppEvent("CUSTOM_DIMENSION", custString, custString + "_" + value, value,
                           nullptr);
}

// --- AnalyticsAppsFlyer ---

void AnalyticsAppsFlyer::EnterScreen(const std::string& screenClass,
                                     const std::string& screenName) {
    // The screen class is the key and the screen name its value, so the key differs from screen to
    // screen.
    sdk_->TrackRichEvent("ScreenName", {{screenClass, screenName}});
}

// Extras are dropped here; the other three arguments go out even when they are empty or zero.
void AnalyticsAppsFlyer::SendEvent(const std::string& category, const std::string& action,
                                   const std::string& label, int64_t value, const ExtraParams*) {
    sdk_->TrackRichEvent(category,
                         {{"action", action}, {"label", label}, {"value", std::to_string(value)}});
}

// Uses AppsFlyer's own event and parameter names, which start with af_, so they must keep this
// exact spelling. The order id and the receipt are not part of the report.
void AnalyticsAppsFlyer::RegisterPurchase(ProductListing listing, const std::string&,
                                          const std::string&, const std::string& itemType,
                                          const std::string&, const std::string&,
                                          const std::string&) {
    sdk_->TrackRichEvent("af_purchase", {{"af_content_id", listing.sku},
                                         {"af_content_type", itemType},
                                         {"af_revenue", NumberText(listing.price)},
                                         {"af_currency", listing.currency.value_or("")}});
}

// The level is plain decimal text here, not passed through the D5 format that the Firebase driver
// uses.
void AnalyticsAppsFlyer::LevelAchieved(int32_t level, int32_t score, bool) {
    sdk_->TrackRichEvent("af_level_achieved", {{"af_level", std::to_string(level)},
                                               {"af_score", std::to_string(score)}});
}

void AnalyticsAppsFlyer::SendQualityEvent(const std::string& eventName) {
    sdk_->TrackRichEvent(eventName, {});
}

// The SDK switch has the opposite sense, hence the negation: enabled true sets disabled false.
void AnalyticsAppsFlyer::SetAnalyticsCollectionEnabled(bool enabled) {
    sdk_->SetDeviceTrackingDisabled(!enabled);
}

} // namespace MarrowgateUtils
