#pragma once

#include <memory>

#include "engine/Application.h"
#include "monetisation/Facebook.h"
#include "monetisation/Firebase.h"
#include "monetisation/StoreAndroid.h"
#include "monetisation/StoreDummy.h"
#include "services/DeviceServices.h"
#include "services/GameServices.h"

namespace MarrowgateUtils {

// Makes the platform implementation of each platform service.
class IPlatformFactory {
public:
    virtual ~IPlatformFactory() = default;
    virtual std::unique_ptr<IGameServicesInternal> NewGameServices() = 0;
    virtual std::unique_ptr<IFacebookInternal> NewFacebook() = 0;
    virtual std::unique_ptr<IStoreImpl> NewStore() = 0;
    virtual std::unique_ptr<IFirebase> NewFirebase() = 0;
    virtual std::unique_ptr<IMediaSharePlatform> NewMediaShare() = 0;
    virtual std::unique_ptr<IHardware> NewHardware() = 0;
    virtual std::unique_ptr<INotifications> NewNotifications() = 0;
    virtual std::unique_ptr<IPermissions> NewPermissions() = 0;
};

// The factory in use: the plugin-backed implementations, each over the plugin's desktop
// stand-in on this machine. Sharing has no plugin class on a computer and writes files instead.
class PlatformFactoryAndroid final : public IPlatformFactory {
public:
    std::unique_ptr<IGameServicesInternal> NewGameServices() override {
        return std::make_unique<GameServicesAndroid>();
    }
    std::unique_ptr<IFacebookInternal> NewFacebook() override {
        return std::make_unique<FacebookSdkService>();
    }
    std::unique_ptr<IStoreImpl> NewStore() override { return std::make_unique<StoreAndroid>(); }
    std::unique_ptr<IFirebase> NewFirebase() override {
        // No analytics SDK on a computer: the development adapter logs.
        return std::make_unique<FirebaseDummy>();
    }
    std::unique_ptr<IMediaSharePlatform> NewMediaShare() override {
        return std::make_unique<MediaShareStandalone>();
    }
    std::unique_ptr<IHardware> NewHardware() override {
        return std::make_unique<HardwareAndroid>();
    }
    std::unique_ptr<INotifications> NewNotifications() override {
        return std::make_unique<NotificationsAndroid>();
    }
    std::unique_ptr<IPermissions> NewPermissions() override {
        return std::make_unique<PermissionsAndroid>();
    }
};

// Every service without its plugin: logging stand-ins for development. The game never uses it.
class PlatformFactoryDummy final : public IPlatformFactory {
public:
    std::unique_ptr<IGameServicesInternal> NewGameServices() override {
        return std::make_unique<GameServicesDummy>();
    }
    std::unique_ptr<IFacebookInternal> NewFacebook() override {
        return std::make_unique<FacebookDummy>();
    }
    std::unique_ptr<IStoreImpl> NewStore() override { return std::make_unique<StoreDummy>(); }
    std::unique_ptr<IFirebase> NewFirebase() override { return std::make_unique<FirebaseDummy>(); }
    std::unique_ptr<IMediaSharePlatform> NewMediaShare() override {
        return std::make_unique<MediaShareDummy>(engine::Application::persistentDataPath());
    }
    std::unique_ptr<IHardware> NewHardware() override { return std::make_unique<HardwareDummy>(); }
    std::unique_ptr<INotifications> NewNotifications() override {
        return std::make_unique<NotificationsDummy>();
    }
    std::unique_ptr<IPermissions> NewPermissions() override {
        return std::make_unique<PermissionsDummy>();
    }
};

} // namespace MarrowgateUtils
