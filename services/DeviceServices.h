#pragma once

#include <memory>
#include <string>

namespace MarrowgateUtils {

// Platform device services, each over one class of the platform plugin.
class IHardware {
public:
    virtual ~IHardware() = default;
};
class INotifications {
public:
    virtual ~INotifications() = default;
    virtual void InitNotifications() = 0;
};
class IPermissions {
public:
    virtual ~IPermissions() = default;
};
class IMediaShare {
public:
    virtual ~IMediaShare() = default;
    virtual void ShareText(const std::string& subject, const std::string& message) = 0;
};

// The plugin-backed implementations; for now they only stand in their place.
class HardwareAndroid final : public IHardware {};
class NotificationsAndroid final : public INotifications {
public:
    void InitNotifications() override {}
};
class PermissionsAndroid final : public IPermissions {};
class MediaShareAndroid final : public IMediaShare {
public:
    void ShareText(const std::string&, const std::string&) override {}
};

// The hub's wrapper over the platform's sharing implementation.
class MediaShare final : public IMediaShare {
public:
    explicit MediaShare(std::unique_ptr<IMediaShare> impl) : impl_(std::move(impl)) {}
    void ShareText(const std::string& subject, const std::string& message) override {
        if (impl_) impl_->ShareText(subject, message);
    }

private:
    std::unique_ptr<IMediaShare> impl_;
};

} // namespace MarrowgateUtils
