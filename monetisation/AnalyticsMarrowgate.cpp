/*
 * Builds a JSON message for a report, stores it as text in one of two queues and posts the queues
 * in batches over HTTP. Message stamps a report with its identifier, a report method adds its own
 * fields, and Queue appends the text under a size cap. SendLoop wakes after a delay and lets Drain
 * empty the purchase queue and then the analytics queue, each to its own address. The queues live
 * in a memento shared with the persistent storage, so reports can outlast a session. Failed posts
 * leave messages queued, until repeated refusals make Drain give up a batch.
 */
#include "monetisation/AnalyticsMarrowgate.h"

#include <chrono>

#include "engine/Component.h"
#include "engine/DeviceInfo.h"
#include "engine/WebRequest.h"
#include "monetisation/Facebook.h"
#include "services/DeviceServices.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/Services.h"

namespace MarrowgateUtils {

namespace {
// Wall clock time cut to whole seconds. It can jump when the device clock is changed, so
// differences between two stamps may even be negative.
int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The order matters: the memento must be in place before the send loop starts and before the
// launch message is queued, since both use it. The pointers are borrowed, and each of them may be
// null.
AnalyticsMarrowgate::AnalyticsMarrowgate(IGameServicesInternal* gameServices,
                                         IFacebookInternal* facebook, IPersistentStorage* storage,
                                         GameMetrics* gameMetrics, engine::Component* host)
    : gameServices_(gameServices), facebook_(facebook), gameMetrics_(gameMetrics),
      launchTime_(UnixSeconds()) {
    // Saved queues are used only if their version equals SAVE_VERSION. Changing that number
    // therefore abandons messages still waiting in an older save.
    if (storage != nullptr && storage->HasKey(SAVE_KEY) &&
        storage->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage->Load<Memento>(SAVE_KEY, true);
    } else {
        // A fresh memento is registered under the same key, so storage is given the very object
        // the queues grow in. Without storage the queues exist in memory only.
        memento_ = std::make_shared<Memento>();
        if (storage != nullptr) storage->Register(SAVE_KEY, memento_, SAVE_VERSION, true);
    }
    // This is the only place that starts the loop. Without a host nothing is posted, and messages
    // gather until the cap drops the oldest.
    if (host != nullptr) host->StartRoutine(SendLoop());
    Json launch = Message("GameLaunch");
    launch["deviceModel"] = engine::DeviceInfo::deviceModel();
    launch["graphicsDeviceName"] = engine::DeviceInfo::graphicsDeviceName();
    launch["graphicsMemorySize"] = engine::DeviceInfo::graphicsMemorySize();
    launch["operatingSystem"] = engine::DeviceInfo::operatingSystem();
    launch["systemMemorySize"] = engine::DeviceInfo::systemMemorySize();
    launch["screenWidth"] = engine::DeviceInfo::screenWidth();
    launch["screenHeight"] = engine::DeviceInfo::screenHeight();
    launch["appName"] = "skyrampart";
    launch["appVersion"] = "1.0.27";
    launch["appBuildNumber"] = 254;
    launch["appBundleIdentifier"] = "com.marrowgate.skyrampart";
    launch["releaseBuild"] = true;
    // Joins the end of the queue, behind messages restored from an earlier session.
    QueueAnalytics(launch);
}

int64_t AnalyticsMarrowgate::Now() const { return UnixSeconds(); }

bool AnalyticsMarrowgate::AcceptedUrl(const std::string& url) {
    return engine::IsSecureAddress(url);
}

// Stores both addresses without checking them; Drain tests an address before each post and sends
// nothing to one that is not accepted.
void AnalyticsMarrowgate::SetUrls(std::string analytics, std::string purchase) {
    urlAnalytics_ = std::move(analytics);
    urlPurchase_ = std::move(purchase);
}

// Handles the parameter named by path[idx] and returns true only when an address was stored. A
// path that is too short, an unknown name or a refused address gives false and leaves the current
// addresses as they were.
bool AnalyticsMarrowgate::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                                const std::string& value) {
    if (idx >= path.size()) return false;
    std::string* target = path[idx] == "url_analytics"  ? &urlAnalytics_
                          : path[idx] == "url_purchase" ? &urlPurchase_
                                                        : nullptr;
    if (target == nullptr) return false;
    // The value may come as a JSON string in quotes or as bare text. Parsing is told not to throw,
    // so bare text yields a discarded value, is_string is false and the raw text is used.
    const Json v = Json::parse(value, nullptr, false);
    const std::string url = v.is_string() ? v.get<std::string>() : value;
    if (!AcceptedUrl(url)) {
        Log::w("AnalyticsMarrowgate: refusing the address {0}, not https", url);
        return false;
    }
    *target = url;
    return true;
}

// Taken when the message is made, not when it is posted, so timestamp is the time of the report
// even if it is sent much later. launchTime stays the same for the whole session and ties its
// messages together.
AnalyticsMarrowgate::Json AnalyticsMarrowgate::Identifier() const {
    Json id = Json::object();
    id["timestamp"] = Now();
    id["launchTime"] = launchTime_;
    id["deviceId"] = engine::DeviceInfo::deviceModel();
    // Both the internal service and its public interface may be null; the player id is then empty
    // text. The Facebook id below follows the same rule.
    IGameServices* gs = gameServices_ != nullptr ? gameServices_->GetPublicInterface() : nullptr;
    id["playerId"] = gs != nullptr ? gs->GetPlayerId() : std::string();
    IFacebook* fb = facebook_ != nullptr ? facebook_->GetPublicInterface() : nullptr;
    id["facebookId"] = fb != nullptr ? fb->GetUserId() : std::string();
    return id;
}

// A null type leaves the "type" field out altogether, as purchases do. Json is the ordered
// variant, so fields are written in the order they are added, identifier first.
AnalyticsMarrowgate::Json AnalyticsMarrowgate::Message(const char* type) const {
    Json m = Json::object();
    m["identifier"] = Identifier();
    if (type != nullptr) m["type"] = type;
    return m;
}

void AnalyticsMarrowgate::Queue(std::vector<std::string>& queue, const Json& message) {
    // While collection is off new messages are discarded, but those already queued stay for when
    // it is switched on again.
    if (!enabled_) return;
    if (queue.size() >= MAX_QUEUED_MESSAGES) {
        // Makes room for exactly one more message. With 500 queued, drop is 1 and the push brings
        // the size back to 500; a queue holding 503 would lose 4 and also end at 500.
        const size_t drop = queue.size() - MAX_QUEUED_MESSAGES + 1;
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(drop));
        // One counter serves both queues, and batches given up in Drain are added to it too.
        dropped_ += static_cast<int64_t>(drop);
        Log::w("AnalyticsMarrowgate: queue full, dropped the oldest message ({0} dropped so far)",
               dropped_);
    }
    queue.push_back(message.dump());
}

void AnalyticsMarrowgate::QueueAnalytics(const Json& message) {
    Queue(memento_->analyticsMessages, message);
}

void AnalyticsMarrowgate::EnterScreen(const std::string& screenClass,
                                      const std::string& screenName) {
    Json m = Message("EnterScreen");
    m["screenClass"] = screenClass;
    m["screenName"] = screenName;
    // The flags are sent as the texts "true" and "false", not as JSON booleans. Without game
    // metrics the fields are still present, with "false", 0 or empty text.
    m["leftHanded"] = gameMetrics_ != nullptr && gameMetrics_->IsLeftHanded() ? "true" : "false";
    m["featuresBought"] = gameMetrics_ != nullptr ? gameMetrics_->GetFeaturesBought() : 0;
    m["bestScore"] = gameMetrics_ != nullptr ? gameMetrics_->GetMaxScoreAchieved() : 0;
    m["fbFriendCount"] = gameMetrics_ != nullptr ? gameMetrics_->GetFacebookFriends() : 0;
    m["notifActive"] =
        gameMetrics_ != nullptr && gameMetrics_->AreNotificationsActive() ? "true" : "false";
    m["featuresUnlocked"] = gameMetrics_ != nullptr ? gameMetrics_->GetFeaturesUnlocked() : "";
    QueueAnalytics(m);
}

// Extras are not part of the message, while value stays a JSON number here.
void AnalyticsMarrowgate::SendEvent(const std::string& category, const std::string& action,
                                    const std::string& label, int64_t value, const ExtraParams*) {
    Json m = Message("Event");
    m["category"] = category;
    m["action"] = action;
    m["label"] = label;
    m["value"] = value;
    QueueAnalytics(m);
}

// The receipt and the signature stay on the device: the service counts purchases, it does not
// verify them.
void AnalyticsMarrowgate::RegisterPurchase(ProductListing listing, const std::string& orderId,
                                           const std::string& storeName,
                                           const std::string& itemType, const std::string& cartType,
                                           const std::string&, const std::string&) {
    // Purchases carry no type because they have their own queue and their own address.
    Json m = Message(nullptr);
    Json l = Json::object();
    l["sku"] = listing.sku;
    // Optional listing fields become empty text when unset, so the service finds the same set of
    // keys in every purchase.
    l["displayPrice"] = listing.displayPrice.value_or("");
    l["price"] = listing.price;
    l["currency"] = listing.currency.value_or("");
    l["gainCount"] = listing.gainCount;
    l["gainType"] = listing.gainType.value_or("");
    l["inventoryPacks"] = listing.inventoryPacks;
    l["inventoryCount"] = listing.inventoryCount;
    l["onSale"] = listing.onSale;
    l["originalPrice"] = listing.originalPrice;
    l["referencePrice"] = listing.referencePrice;
    m["listing"] = l;
    m["orderId"] = orderId;
    m["storeName"] = storeName;
    m["itemType"] = itemType;
    m["cartType"] = cartType;
    Queue(memento_->purchaseMessages, m);
}

void AnalyticsMarrowgate::SinkVirtualResource(const std::string& gemType, float amount,
                                              const std::string& itemType,
                                              const std::string& itemId) {
    Json m = Message("SinkVirtualResource");
    m["gemType"] = gemType;
    // Stored as a JSON number, which widens the float to a double: 0.1f is written starting
    // 0.1000000014, unlike the short text of NumberText.
    m["amount"] = amount;
    m["itemType"] = itemType;
    m["itemId"] = itemId;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::SourceVirtualResource(const std::string& gemType, float amount,
                                                const std::string& itemType,
                                                const std::string& itemId) {
    Json m = Message("SourceVirtualResource");
    m["gemType"] = gemType;
    m["amount"] = amount;
    m["itemType"] = itemType;
    m["itemId"] = itemId;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::LevelStarted(int32_t level) {
    Json m = Message("LevelStarted");
    m["level"] = level;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::LevelAchieved(int32_t level, int32_t score, bool isTutorial) {
    Json m = Message("LevelAchieved");
    m["level"] = level;
    // A real JSON boolean, unlike the text flags in EnterScreen.
    m["isTutorial"] = isTutorial;
    m["score"] = score;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::LevelFailed(int32_t level, int32_t score) {
    Json m = Message("LevelFailed");
    m["level"] = level;
    m["score"] = score;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::SetRemoteParamsVersion(int32_t version) {
    Json m = Message("SetRemoteParamsVersion");
    m["version"] = version;
    QueueAnalytics(m);
}

void AnalyticsMarrowgate::NoMoreTimers(bool noMore) {
    Json m = Message("NoMoreTimers");
    m["noMore"] = noMore;
    QueueAnalytics(m);
}

// The type alone tells the two cases apart; the message has no further fields.
void AnalyticsMarrowgate::AppPause(bool isPaused) {
    QueueAnalytics(Message(isPaused ? "Suspend" : "Resume"));
}

engine::Routine AnalyticsMarrowgate::SendLoop() {
    // Checked only when the loop starts. Switching collection off later does not end the loop, as
    // Drain tests enabled_ itself and simply posts nothing.
    if (!enabled_) co_return;
    for (;;) {
        // The wait comes first and is counted from the end of the previous drains, so a pass takes
        // SEND_DELAY plus the time the posts needed.
        co_await engine::WaitForSeconds(SEND_DELAY);
        // Purchases go first, and analytics wait until that drain has finished. Each queue has its
        // own refusal counter, so refused purchases do not count against analytics batches.
        co_await Drain(memento_->purchaseMessages, urlPurchase_, purchaseRejected_);
        co_await Drain(memento_->analyticsMessages, urlAnalytics_, analyticsRejected_);
    }
}

// Posts batch after batch until the queue is empty, collection is switched off or a post fails;
// what remains waits for the next pass of SendLoop. The arguments are references kept across
// co_await, so they must name members that outlive the routine, never temporaries.
engine::Routine AnalyticsMarrowgate::Drain(std::vector<std::string>& queue, const std::string& url,
                                           int& rejected) {
    while (enabled_ && !queue.empty()) {
        // Tested before every batch because url refers to the member itself, which can change
        // while a post is under way.
        if (!AcceptedUrl(url)) {
            Log::w("AnalyticsMarrowgate: not sending to {0}, not https", url);
            co_return;
        }
        // With 23 messages queued and no failures, the batches hold 10, 10 and 3.
        const size_t n = std::min(MAX_MESSAGES_IN_BATCH, queue.size());
        Json regs = Json::array();
        for (size_t i = 0; i < n; ++i) {
            Json m = Json::parse(queue[i], nullptr, false);
            // Text that does not parse is left out of the batch but still counted in n, so it is
            // removed with the others and cannot block the queue.
            if (!m.is_discarded()) regs.push_back(std::move(m));
        }
        Json body = Json::object();
        body["regs"] = std::move(regs);
        std::unique_ptr<engine::WebRequest> request =
            engine::WebRequest::Post(url, body.dump(), "application/json", requestTimeout_);
        co_await *request;
        // An error with a response code below 400 ends this pass without touching the counter, so
        // such a batch can be retried without limit. A code of 400 or more adds one: the first and
        // second refusals return and keep the messages, and the third reaches MAX_REJECTED_POSTS
        // and falls through to the removal below.
        if (!request->error().empty()) {
            Log::d("AnalyticsMarrowgate: error sending messages. {0}", request->error());
            // A refused batch is tried a few times, then given up so the rest can go.
            if (request->responseCode() < 400 || ++rejected < MAX_REJECTED_POSTS) co_return;
            Log::w("AnalyticsMarrowgate: the service refused a batch {0} times; dropping {1} "
                   "messages",
                   rejected, static_cast<int64_t>(n));
            dropped_ += static_cast<int64_t>(n);
        }
        // Reached after a successful post as well as after giving up, so the next batch starts
        // with a full set of tries.
        rejected = 0;
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

} // namespace MarrowgateUtils
