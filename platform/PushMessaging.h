#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/CallLog.h"

namespace platform {

// One push message as the push SDK hands it over.
struct PushMessage {
    std::string messageId;
    std::string from;
    std::map<std::string, std::string> data;
    std::string error;
    std::string errorDescription;
};

// The push-messaging SDK. Completions report whether the request failed; they run on the main
// thread.
class IPushMessagingSdk {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;
    using Completion = std::function<void(bool faulted)>;

    virtual ~IPushMessagingSdk() = default;
    virtual void AddTokenReceived(TokenHandler handler) = 0;
    virtual void AddMessageReceived(MessageHandler handler) = 0;
    virtual void SubscribeAsync(const std::string& topic, Completion done) = 0;
    virtual void RequestPermissionAsync(Completion done) = 0;
};

// The install-attribution SDK's part that push messaging feeds.
class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void UpdateServerUninstallToken(const std::string& token) = 0;
};

// The desktop reaches no push service: no token or message ever comes, joining a topic fails
// and the permission request ends at once.
class DesktopPushMessaging final : public IPushMessagingSdk {
public:
    void AddTokenReceived(TokenHandler) override {}
    void AddMessageReceived(MessageHandler) override {}
    void SubscribeAsync(const std::string&, Completion done) override {
        if (done) done(true);
    }
    void RequestPermissionAsync(Completion done) override {
        if (done) done(false);
    }
};

class DesktopAttribution final : public IAttributionSdk {
public:
    void UpdateServerUninstallToken(const std::string&) override {}
};

// Scripted push SDK for tests: requests end as set; tokens and messages are delivered by hand.
class FakePushMessaging final : public IPushMessagingSdk, public CallLog {
public:
    bool subscribeFails = false;
    bool permissionFails = false;

    void AddTokenReceived(TokenHandler handler) override {
        Record("AddTokenReceived");
        tokenHandlers_.push_back(std::move(handler));
    }
    void AddMessageReceived(MessageHandler handler) override {
        Record("AddMessageReceived");
        messageHandlers_.push_back(std::move(handler));
    }
    void SubscribeAsync(const std::string& topic, Completion done) override {
        Record("SubscribeAsync", topic);
        if (done) done(subscribeFails);
    }
    void RequestPermissionAsync(Completion done) override {
        Record("RequestPermissionAsync");
        if (done) done(permissionFails);
    }
    void DeliverToken(const std::string& token) {
        for (auto& h : tokenHandlers_) h(token);
    }
    void DeliverMessage(const PushMessage& message) {
        for (auto& h : messageHandlers_) h(message);
    }

private:
    std::vector<TokenHandler> tokenHandlers_;
    std::vector<MessageHandler> messageHandlers_;
};

class FakeAttribution final : public IAttributionSdk, public CallLog {
public:
    void UpdateServerUninstallToken(const std::string& token) override {
        Record("UpdateServerUninstallToken", token);
    }
};

} // namespace platform
