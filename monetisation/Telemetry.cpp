/*
 * Reports where the player came from and how the game is used, as a pass of custom dimensions
 * repeated for as long as the host object lives. Creating the Telemetry singleton makes a
 * persistent game object whose routine waits out the period and then calls SendPass. A pass reads
 * the current state from the services hub, sends the built-in dimensions and ends with the extra
 * senders. Those are held in static storage, so they outlast the singletons. A null analytics
 * drops the built-in dimensions, but the extra senders are still called with it.
 */
#include "monetisation/Telemetry.h"

#include "core/RoutineHost.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "monetisation/CampaignReceiver.h"
#include "services/DeviceServices.h"
#include "services/GameMetrics.h"
#include "services/PushNotifications.h"
#include "services/Services.h"

using MarrowgateUtils::CustomDimensionTrigger;
using MarrowgateUtils::IAnalytics;
using MarrowgateUtils::IGameMetrics;
using MarrowgateUtils::Services;

namespace {
// A dimension's value is cut to what the analytics back ends keep.
constexpr size_t MAX_SOURCE_CHARS = 24;

// A local static is built on first use, so the holder exists whenever GetInstance or
// DestroyInstance asks for it.
std::unique_ptr<TelemetryBase>& BaseInstance() {
    static std::unique_ptr<TelemetryBase> instance;
    return instance;
}
std::unique_ptr<Telemetry>& TelemetryInstance() {
    static std::unique_ptr<Telemetry> instance;
    return instance;
}
} // namespace

TelemetryBase::TelemetryBase(IAnalytics* analytics) : analytics_(analytics) {
    if (analytics_ == nullptr) return;
    // The callback captures this object, so it must not be invoked after the object is gone.
    analytics_->SetCustomDimensionCallback(
        [this](CustomDimensionTrigger trigger, IGameMetrics* metrics, const std::string& data) {
            SendCustomDimensions(trigger, metrics, data);
        });
}

TelemetryBase& TelemetryBase::GetInstance() {
    auto& instance = BaseInstance();
    if (!instance)
        instance = std::make_unique<TelemetryBase>(Services::GetInstance().GetAnalytics());
    return *instance;
}

void TelemetryBase::SendCustomDimensions(CustomDimensionTrigger, IGameMetrics*,
                                         const std::string&) {}

void TelemetryBase::SendCustomDimensionEnum(IAnalytics* analytics, CustomDimensions cd,
                                            const std::string& val) {
    if (analytics != nullptr) analytics->SendCustomDimension(cd, CustomDimensionName(cd), val);
}

int TelemetryBase::AddSendEvents(CustomSendEventDelegate sender) {
    // Ids grow and are not reused, so removing with an old id cannot hit a sender added later.
    const int id = nextSenderId_++;
    onSendEvents_.emplace_back(id, std::move(sender));
    return id;
}

void TelemetryBase::RemoveSendEvents(int id) {
    std::erase_if(onSendEvents_, [id](const auto& s) { return s.first == id; });
}

void TelemetryBase::CallExtraSenders(IAnalytics* analytics) {
    // Iterates over a copy, so a sender may add or remove senders while the pass runs; such
    // changes count from the next pass.
    for (const auto& [id, sender] : std::vector(onSendEvents_)) sender(analytics);
}

Telemetry::Telemetry(IAnalytics* analytics) : TelemetryBase(analytics) {
    if (analytics_ != nullptr) {
        analytics_->SetCustomDimensionCallback(
            [this](CustomDimensionTrigger trigger, IGameMetrics* metrics, const std::string& data) {
                SendCustomDimensions(trigger, metrics, data);
            });
    }
    engine::GameObject* go = engine::GameObject::Create(OBJECT_NAME);
    // Without this the host would go with the scene it was created in, and the sending would stop.
    engine::DontDestroyOnLoad(go);
    host_ = go;
    go->AddComponent<RoutineHost>()->StartRoutine(SendRoutine());
}

// The routine reads this object, so it ends with it.
Telemetry::~Telemetry() {
    if (host_ != nullptr) engine::DestroyImmediate(host_.get());
}

Telemetry& Telemetry::GetInstance() {
    auto& instance = TelemetryInstance();
    if (!instance) instance = std::make_unique<Telemetry>(Services::GetInstance().GetAnalytics());
    return *instance;
}

void Telemetry::DestroyInstance() {
    TelemetryInstance().reset();
    BaseInstance().reset();
}

engine::Routine Telemetry::SendRoutine() {
    // The first pass also waits a full period: started at 3 s, it is due at 13 s.
    float trigger = engine::Time::time() + PERIOD;
    for (;;) {
        // At the end of the first frame past the trigger, without waking on the frames between.
        co_await engine::EndOfFrameAfter(trigger);
        // Counted from the time of waking, not from the old trigger, so a long frame delays later
        // passes instead of causing a burst: waking at 13.4 s sets 23.4 s.
        trigger = engine::Time::time() + PERIOD;
        SendPass(analytics_);
    }
}

void Telemetry::SendPass(IAnalytics* analytics) {
    Services& services = Services::GetInstance();
    MarrowgateUtils::CampaignReceiver* campaigns = services.GetCampaignReceiver();
    const std::optional<std::string> campaign =
        campaigns != nullptr ? campaigns->GetInvitedCampaignName() : std::nullopt;
    std::string facebookUser = "False";
    // An invited campaign wins over the stored traffic source; an empty name counts as no
    // campaign. In the campaign case the Facebook flag stays "False", whatever the traffic source
    // says.
    if (campaign && !campaign->empty()) {
        SendCustomDimensionEnum(analytics, traffic_source, campaign->substr(0, MAX_SOURCE_CHARS));
    } else if (const std::string& source = services.GetTrafficSource(); !source.empty()) {
        SendCustomDimensionEnum(analytics, traffic_source, source.substr(0, MAX_SOURCE_CHARS));
        // Tests the uncut source, so the length limit has no influence on the flag.
        if (source.starts_with("FacebookDeepLink")) facebookUser = "True";
    }
    SendCustomDimensionEnum(analytics, facebook_user, facebookUser);
    IGameMetrics* metrics = services.GetGameMetrics();
    SendCustomDimensionEnum(
        analytics, ActivitiesUsed,
        std::to_string(metrics != nullptr ? metrics->GetIntVariable("GamesPlayed") : 0));
    // Sent only once a notification has been received; there is no placeholder value for "none".
    if (auto push = MarrowgateUtils::PushNotificationService::GetLastNotificationRecived())
        SendCustomDimensionEnum(analytics, push_notification_id, push->notificationId);
    MarrowgateUtils::INotifications* notifications = services.GetNotifications();
    // A missing notifications service is reported the same way as notifications switched off.
    const bool allowed = notifications != nullptr && notifications->IsNotificationsEnabled();
    SendCustomDimensionEnum(analytics, notification_status, allowed ? "True" : "False");
    SendCustomDimensionEnum(analytics, app_version, APP_VERSION);
    CallExtraSenders(analytics);
}
