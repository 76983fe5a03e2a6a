#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/PushMessaging.h"

namespace MarrowgateUtils {

// The stored form of a push message; the message text itself is never kept.
struct SMessage {
    std::string notificationId;
    std::string message;
};

// Base of push receivers: the last message received lives in the preferences.
class PushNotificationService {
public:
    static constexpr const char* _LAST_NOTIFICATION = "_last_notification";
    virtual ~PushNotificationService() = default;
    // None on a fresh install or when the entry does not read back.
    static std::optional<SMessage> GetLastNotificationRecived();
};

// The receiver in use: registers with the push SDK, joins the one topic, keeps the registration
// token and hands it to attribution for uninstall measurement. Its handlers write the
// preferences, so the SDK must call them on the main thread.
class FirebaseCloudMessaging final : public PushNotificationService {
public:
    static constexpr const char* _TOKEN = "_token";
    static constexpr const char* TOPIC = "TestTopic";

    // Both SDKs borrowed; they outlive the receiver.
    FirebaseCloudMessaging(platform::IPushMessagingSdk* sdk, platform::IAttributionSdk* attribution)
        : sdk_(sdk), attribution_(attribution) {}

    void Init();
    static std::optional<std::string> Token();

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::PushMessage& message);

private:
    platform::IPushMessagingSdk* sdk_;
    platform::IAttributionSdk* attribution_;
};

} // namespace MarrowgateUtils
