/*
 * Takes push registration tokens and messages from SDK callbacks and keeps the latest of each in
 * the player preferences, where the static getters read them back without a receiver object. Init
 * attaches the callbacks, so the SDK reaches neither handler before it runs. A new token or
 * message overwrites the stored one, so there is no history.
 */
#include "services/PushNotifications.h"

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace MarrowgateUtils {

std::optional<SMessage> PushNotificationService::GetLastNotificationRecived() {
    if (!engine::PlayerPrefs::HasKey(_LAST_NOTIFICATION)) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below instead of throwing.
    const nlohmann::json j =
        nlohmann::json::parse(engine::PlayerPrefs::GetString(_LAST_NOTIFICATION), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    SMessage m;
    // A field that is missing or not a string stays empty, and the message is still returned.
    if (auto it = j.find("notificationId"); it != j.end() && it->is_string())
        m.notificationId = it->get<std::string>();
    if (auto it = j.find("message"); it != j.end() && it->is_string())
        m.message = it->get<std::string>();
    return m;
}

void FirebaseCloudMessaging::Init() {
    // The callbacks capture this, so the receiver must stay alive for as long as the SDK may call
    // them.
    sdk_->AddTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
    sdk_->AddMessageReceived(
        [this](const platform::PushMessage& message) { OnMessageReceived(message); });
    sdk_->SubscribeAsync(TOPIC, [](bool faulted) {
        engine::Debug::Log(faulted ? "SubscribeAsync faulted" : "SubscribeAsync completed");
    });
    engine::Debug::Log("Firebase Messaging Initialized");
    sdk_->RequestPermissionAsync([](bool faulted) {
        engine::Debug::Log(faulted ? "RequestPermissionAsync faulted"
                                   : "RequestPermissionAsync completed");
    });
}

std::optional<std::string> FirebaseCloudMessaging::Token() {
    if (!engine::PlayerPrefs::HasKey(_TOKEN)) return std::nullopt;
    return engine::PlayerPrefs::GetString(_TOKEN);
}

void FirebaseCloudMessaging::OnTokenReceived(const std::string& token) {
    // The token identifies the device to the push service: never logged.
    engine::Debug::LogError("Received Registration Token");
    if (attribution_) attribution_->UpdateServerUninstallToken(token);
    engine::PlayerPrefs::SetString(_TOKEN, token);
    engine::PlayerPrefs::Save();
}

void FirebaseCloudMessaging::OnMessageReceived(const platform::PushMessage& message) {
    engine::Debug::LogError("Received a new message from: " + message.from);
    engine::Debug::LogError("Message ID: " + message.messageId);
    // An error report returns before the write, so the last good message stays stored.
    if (!message.error.empty()) {
        engine::Debug::LogError(message.error + "  " + message.errorDescription);
        return;
    }
    const SMessage stored{message.messageId, ""};
    engine::PlayerPrefs::SetString(
        _LAST_NOTIFICATION,
        nlohmann::json{{"notificationId", stored.notificationId}, {"message", stored.message}}
            .dump());
    engine::PlayerPrefs::Save();
}

} // namespace MarrowgateUtils
