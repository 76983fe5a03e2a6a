#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "monetisation/Analytics.h"

namespace engine {
class GameObject;
}

// Sends the custom dimensions about where the player came from, notifications and the game
// version. The base only installs the hub's custom-dimension callback.
class TelemetryBase {
public:
    using CustomSendEventDelegate = std::function<void(MarrowgateUtils::IAnalytics* analytics)>;

    explicit TelemetryBase(MarrowgateUtils::IAnalytics* analytics);
    virtual ~TelemetryBase() = default;

    static TelemetryBase& GetInstance();
    // The callback installed with the hub: nothing changes a dimension on its triggers here.
    void SendCustomDimensions(MarrowgateUtils::CustomDimensionTrigger trigger,
                              MarrowgateUtils::IGameMetrics* gameMetrics, const std::string& data);
    static void SendCustomDimensionEnum(MarrowgateUtils::IAnalytics* analytics, CustomDimensions cd,
                                        const std::string& val);

    // Further senders, called at the end of every pass. Nothing in the game adds one.
    static int AddSendEvents(CustomSendEventDelegate sender);
    static void RemoveSendEvents(int id);
    static void CallExtraSenders(MarrowgateUtils::IAnalytics* analytics);

protected:
    MarrowgateUtils::IAnalytics* analytics_;

private:
    static inline std::vector<std::pair<int, CustomSendEventDelegate>> onSendEvents_;
    static inline int nextSenderId_ = 1;
};

class Telemetry final : public TelemetryBase {
public:
    static constexpr float PERIOD = 10.0f;
    static constexpr const char* OBJECT_NAME = "Telemetry";
    static constexpr const char* APP_VERSION = "1.0.27";

    explicit Telemetry(MarrowgateUtils::IAnalytics* analytics);
    ~Telemetry() override;

    // Made once start-up is complete; its routine runs for the rest of the run.
    static Telemetry& GetInstance();
    // Forgets the telemetry (the end of a run, or between tests).
    static void DestroyInstance();

    // One pass of every dimension.
    static void SendPass(MarrowgateUtils::IAnalytics* analytics);

private:
    engine::Routine SendRoutine();

    engine::Ref<engine::GameObject> host_;
};
