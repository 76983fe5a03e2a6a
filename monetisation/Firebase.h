#pragma once

#include <string>
#include <utility>
#include <vector>

namespace MarrowgateUtils {

// Event parameters in the order they were added.
using EventParams = std::vector<std::pair<std::string, std::string>>;

// The service library's narrow face over the analytics service's SDK.
class IFirebase {
public:
    virtual ~IFirebase() = default;
    virtual void SetUserProperty(const std::string& prop, const std::string& value) = 0;
    // A value that reads as a whole number goes to the SDK as a number, any other as text.
    virtual void SendEvent(const std::string& name, const EventParams& parameters) = 0;
    virtual void SendScreenView(const std::string& screenClass, const std::string& screenName) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// The development build's adapter: there is no analytics SDK on a computer, so it only logs.
class FirebaseDummy final : public IFirebase {
public:
    void SetUserProperty(const std::string& prop, const std::string& value) override;
    void SendEvent(const std::string& name, const EventParams& parameters) override;
    void SendScreenView(const std::string& screenClass, const std::string& screenName) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
};

// For platforms without the SDK at all.
class FirebaseNull final : public IFirebase {
public:
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SendEvent(const std::string&, const EventParams&) override {}
    void SendScreenView(const std::string&, const std::string&) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
};

} // namespace MarrowgateUtils
