#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"
#include "monetisation/Analytics.h"

namespace engine {
class Component;
}

namespace MarrowgateUtils {

class IGameServicesInternal;
class IFacebookInternal;
class IPersistentStorage;
class GameMetrics;

// Reports to the maker's own analytics service over HTTP: each report becomes a small JSON
// message in one of two saved queues, posted in batches every few seconds. The game does not
// create it.
class AnalyticsMarrowgate final : public AnalyticsDriverBase {
public:
    static constexpr float SEND_DELAY = 5.0f;
    static constexpr int SAVE_VERSION = 1;
    static constexpr const char* SAVE_KEY = "ANAL_MARROW";
    static constexpr size_t MAX_MESSAGES_IN_BATCH = 10;
    // A service that stays away must not fill the saves: past this the oldest message goes.
    static constexpr size_t MAX_QUEUED_MESSAGES = 500;
    // A batch the service keeps refusing is given up after this many posts.
    static constexpr int MAX_REJECTED_POSTS = 3;
    static constexpr long REQUEST_TIMEOUT_SECONDS = 10;
    static constexpr const char* DEFAULT_URL_ANALYTICS =
        "https://analytics.marrowgate.com/analytics";
    static constexpr const char* DEFAULT_URL_PURCHASE =
        "https://analytics.marrowgate.com/purchases";

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        std::vector<std::string> purchaseMessages;
        std::vector<std::string> analyticsMessages;
        template <class V>
        void Visit(V& v) {
            v("purchaseMessages", purchaseMessages);
            v("analyticsMessages", analyticsMessages);
        }
    };

    // `host` runs the send loop (the platform-services scene object in the game).
    AnalyticsMarrowgate(IGameServicesInternal* gameServices, IFacebookInternal* facebook,
                        IPersistentStorage* storage, GameMetrics* gameMetrics,
                        engine::Component* host);

    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value);
    // Only https addresses are taken, and plain http to this machine (a local test service).
    static bool AcceptedUrl(const std::string& url);

    void EnterScreen(const std::string& screenClass, const std::string& screenName) override;
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value, const ExtraParams* extra) override;
    void RegisterPurchase(ProductListing listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature) override;
    void SinkVirtualResource(const std::string& gemType, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void SourceVirtualResource(const std::string& gemType, float amount,
                               const std::string& itemType, const std::string& itemId) override;
    void LevelStarted(int32_t level) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    void LevelFailed(int32_t level, int32_t score) override;
    void SetRemoteParamsVersion(int32_t version) override;
    void NoMoreTimers(bool noMore) override;
    void AppPause(bool isPaused) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }

    const Memento& memento() const { return *memento_; }
    const std::string& urlAnalytics() const { return urlAnalytics_; }
    const std::string& urlPurchase() const { return urlPurchase_; }
    void SetUrls(std::string analytics, std::string purchase);
    void SetRequestTimeout(long seconds) { requestTimeout_ = seconds; }
    // Messages dropped because a queue was full or its batch kept being refused.
    int64_t dropped() const { return dropped_; }

private:
    using Json = nlohmann::ordered_json;
    Json Identifier() const;
    Json Message(const char* type) const;
    void QueueAnalytics(const Json& message);
    void Queue(std::vector<std::string>& queue, const Json& message);
    engine::Routine SendLoop();
    engine::Routine Drain(std::vector<std::string>& queue, const std::string& url, int& rejected);
    int64_t Now() const;

    bool enabled_ = true;
    IGameServicesInternal* gameServices_;
    IFacebookInternal* facebook_;
    GameMetrics* gameMetrics_;
    int64_t launchTime_;
    std::shared_ptr<Memento> memento_;
    std::string urlAnalytics_ = DEFAULT_URL_ANALYTICS;
    std::string urlPurchase_ = DEFAULT_URL_PURCHASE;
    int purchaseRejected_ = 0;
    int analyticsRejected_ = 0;
    int64_t dropped_ = 0;
    long requestTimeout_ = REQUEST_TIMEOUT_SECONDS;
};

} // namespace MarrowgateUtils
