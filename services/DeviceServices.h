/*
 * Puts device queries, local notifications, permissions and sharing behind interfaces, so callers
 * need not know which implementation is running. The Android classes own a plugin object and
 * forward to it; the Dummy and Null ones do without a plugin and log, do nothing or give fixed
 * answers. Sharing has two layers: MediaShare takes the caller's request and passes it to an
 * IMediaSharePlatform, which does the work. Constructors accept the object to forward to, so
 * another one can be put in its place.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/DevicePlugins.h"

namespace MarrowgateUtils {

// Device queries and the back-key exit dialog.
class IHardware {
public:
    // Virtual so that an implementation can be deleted through a pointer to the interface; the
    // same holds for the interfaces below.
    virtual ~IHardware() = default;
    // Text for people to read, with no fixed format: the Android class returns whatever its plugin
    // says.
    virtual std::string GetMemoryInfo() const = 0;
    virtual void EnableExitSystemDialog(bool enable) = 0;
    virtual void MoveTaskToBack() = 0;
    virtual bool IsTablet() const = 0;
    virtual bool IsOnLowBatteryMode() const = 0;
    virtual bool IsOnLowDataMode() const = 0;
};

// Local notifications.
class INotifications {
public:
    virtual ~INotifications() = default;
    virtual void InitNotifications() = 0;
    // The delay counts from the moment of the call. The request code is passed on unchanged, and
    // nothing at this level checks it for duplicates.
    virtual void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                           const std::string& text, int32_t requestCode) = 0;
    virtual void CleanScheduledNotifications() = 0;
    virtual bool IsNotificationsEnabled() const = 0;
    virtual void OpenApplicationSettings(const std::string& title, const std::string& message,
                                         const std::string& yes, const std::string& no) = 0;
};

// Permission names as plain text. The adapters hand them on unchanged, so a new key must be one
// the plugin knows.
struct PermissionsKeys {
    static constexpr const char* WriteExternalStorage = "WriteExternalStorage";
};

// Runtime permissions; the answer to a request comes as "RequestPermissionsResult".
class IPermissions {
public:
    virtual ~IPermissions() = default;
    virtual void AskForPermission(const std::string& permissionKey) = 0;
    virtual bool PermissionIsGranted(const std::string& permissionKey) const = 0;
};

// Sharing as the platform does it, by file paths.
class IMediaSharePlatform {
public:
    virtual ~IMediaSharePlatform() = default;
    // Takes the JSON text itself, not a path; an implementation that needs a file writes it.
    virtual void MailJSON(const std::string& json) = 0;
    virtual void ShareImage(const std::string& fileName) = 0;
    // Mixed arguments: `logText` is the content of the log, while `screenshot` is the path of an
    // image that already exists.
    virtual void MailIssue(const std::string& logText, const std::string& screenshot) = 0;
    virtual void ShareText(const std::string& subject, const std::string& message) = 0;
};

// Sharing as the hub hands it out.
class IMediaShare {
public:
    // Narrower than the platform interface: sharing an image and mailing an issue cannot be
    // reached through this one.
    virtual ~IMediaShare() = default;
    virtual void MailJSON(const std::string& json) = 0;
    virtual void ShareText(const std::string& subject, const std::string& message) = 0;
};

// --- Plugin adapters ---

class HardwareAndroid final : public IHardware {
public:
    // The diagonal must be greater than this; exactly 6.5 is not a tablet.
    static constexpr float TABLET_MIN_DIAGONAL_INCHES = 6.5f;

    HardwareAndroid() : HardwareAndroid(std::make_unique<platform::DesktopHardware>()) {}
    // Takes ownership. The plugin must not be null, since the forwarding methods call it without a
    // test.
    explicit HardwareAndroid(std::unique_ptr<platform::IHardwarePlugin> javaObj)
        : javaObj_(std::move(javaObj)) {}

    std::string GetMemoryInfo() const override { return javaObj_->GetMemoryInfo(); }
    void EnableExitSystemDialog(bool enable) override { javaObj_->EnableExitSystemDialog(enable); }
    void MoveTaskToBack() override { javaObj_->MoveTaskToBack(); }
    // From the device's screen: a diagonal above 6.5 inches is a tablet.
    bool IsTablet() const override;
    bool IsOnLowBatteryMode() const override { return javaObj_->IsOnLowBatteryMode(); }
    bool IsOnLowDataMode() const override { return javaObj_->IsOnLowDataMode(); }

    // Apart from IsTablet and static, so the rule can be applied to any screen size without a
    // device or a plugin.
    static bool IsTabletScreen(int widthPx, int heightPx, float dpi);

private:
    std::unique_ptr<platform::IHardwarePlugin> javaObj_;
};

// For running without a plugin: never a tablet and never in a saving mode, so callers do not cut
// back their work. Only the memory text is computed.
class HardwareDummy final : public IHardware {
public:
    std::string GetMemoryInfo() const override;
    void EnableExitSystemDialog(bool) override {}
    void MoveTaskToBack() override {}
    bool IsTablet() const override { return false; }
    bool IsOnLowBatteryMode() const override { return false; }
    bool IsOnLowDataMode() const override { return false; }
};

// Holds a maker rather than a finished plugin, because InitNotifications can be called again and
// needs a new object each time. The constructor makes the first one, so the other methods can be
// used straight away.
class NotificationsAndroid final : public INotifications {
public:
    using PluginMaker = std::function<std::unique_ptr<platform::INotificationsPlugin>()>;

    NotificationsAndroid();
    // `makePlugin` must be callable and return an object, not null: it is called inside this
    // constructor and its result is used untested.
    explicit NotificationsAndroid(PluginMaker makePlugin);

    // A fresh plugin object in place of any earlier one.
    void InitNotifications() override { javaObj_ = makePlugin_(); }
    void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                   const std::string& text, int32_t requestCode) override {
        javaObj_->ScheduleLocalNotification(secondsFromNow, title, text, requestCode);
    }
    void CleanScheduledNotifications() override { javaObj_->CleanScheduledNotifications(); }
    bool IsNotificationsEnabled() const override { return javaObj_->IsNotificationsEnabled(); }
    void OpenApplicationSettings(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no) override {
        javaObj_->OpenApplicationSettings(title, message, yes, no);
    }

private:
    PluginMaker makePlugin_;
    // Replaced by InitNotifications. The new plugin is built before the old one is destroyed, so
    // for a moment both exist; a plugin must not rely on being the only one.
    std::unique_ptr<platform::INotificationsPlugin> javaObj_;
};

// Logs each request with no other effect, so a developer can follow what would have been
// scheduled.
class NotificationsDummy final : public INotifications {
public:
    void InitNotifications() override;
    void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                   const std::string& text, int32_t requestCode) override;
    void CleanScheduledNotifications() override;
    bool IsNotificationsEnabled() const override { return true; }
    void OpenApplicationSettings(const std::string&, const std::string&, const std::string&,
                                 const std::string&) override;
};

// As the dummy, but silent.
class NotificationsNull final : public INotifications {
public:
    void InitNotifications() override {}
    void ScheduleLocalNotification(int32_t, const std::string&, const std::string&,
                                   int32_t) override {}
    void CleanScheduledNotifications() override {}
    bool IsNotificationsEnabled() const override { return true; }
    void OpenApplicationSettings(const std::string&, const std::string&, const std::string&,
                                 const std::string&) override {}
};

// Forwards to the plugin and remembers no answers: each check asks the plugin again, so a
// permission changed in the meantime is seen if the plugin sees it.
class PermissionsAndroid final : public IPermissions {
public:
    PermissionsAndroid() : PermissionsAndroid(std::make_unique<platform::DesktopPermissions>()) {}
    // The plugin is owned from here on and must not be null.
    explicit PermissionsAndroid(std::unique_ptr<platform::IPermissionsPlugin> javaObj)
        : javaObj_(std::move(javaObj)) {}
    void AskForPermission(const std::string& key) override { javaObj_->AskForPermission(key); }
    bool PermissionIsGranted(const std::string& key) const override {
        return javaObj_->PermissionIsGranted(key);
    }

private:
    std::unique_ptr<platform::IPermissionsPlugin> javaObj_;
};

// Treats every permission as granted, whatever the key, so code that checks before asking never
// needs to ask.
class PermissionsDummy final : public IPermissions {
public:
    void AskForPermission(const std::string& permissionKey) override;
    bool PermissionIsGranted(const std::string&) const override { return true; }
};

// Over the plugin's sharing class: the texts go to files in the cache folder first.
class MediaShareAndroid final : public IMediaSharePlatform {
public:
    // `cacheFolder` comes without a closing slash, as the file names are added with one. The
    // plugin must not be null.
    MediaShareAndroid(std::unique_ptr<platform::IMediaSharePlugin> javaObj,
                      std::string cacheFolder);
    void MailJSON(const std::string& json) override;
    // Needs no cache file: the image is already on disk, and the plugin gets its path.
    void ShareImage(const std::string& fileName) override { javaObj_->ShareImage(fileName); }
    void MailIssue(const std::string& logText, const std::string& screenshot) override;
    void ShareText(const std::string& subject, const std::string& message) override {
        javaObj_->ShareText(subject, message);
    }

private:
    std::unique_ptr<platform::IMediaSharePlugin> javaObj_;
    std::string cacheFolder_;
};

// Logs what would be shared. Mailing an issue also leaves the log text in the cache folder.
class MediaShareDummy final : public IMediaSharePlatform {
public:
    explicit MediaShareDummy(std::string cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}
    void MailJSON(const std::string& json) override;
    void ShareImage(const std::string& fileName) override;
    void MailIssue(const std::string& logText, const std::string& screenshot) override;
    void ShareText(const std::string& subject, const std::string& message) override;

private:
    // Used by MailIssue alone; the other methods write no file.
    std::string cacheFolder_;
};

// Sharing on a computer: everything lands as files in the documents folder, named after the
// application.
class MediaShareStandalone final : public IMediaSharePlatform {
public:
    // `documentsFolder` empty: "Documents" in the application's data folder, so nothing is
    // written outside the game's own folder.
    explicit MediaShareStandalone(std::string documentsFolder = {});
    void MailJSON(const std::string& json) override;
    void ShareImage(const std::string& fileName) override;
    void MailIssue(const std::string& logText, const std::string& screenshot) override;
    void ShareText(const std::string& subject, const std::string& message) override;

    // The last part of the package name, used as the start of each file name.
    static std::string GetAppName();
    // The folder really in use, with the default already filled in when the constructor was given
    // an empty one.
    const std::string& documentsFolder() const { return documentsFolder_; }

private:
    // Joins folder, application name and suffix; the suffix brings its own underscore and
    // extension. With "/docs" and "Foo", "_codeshare.txt" gives "/docs/Foo_codeshare.txt".
    std::string Path(const std::string& suffix) const;
    std::string documentsFolder_;
};

// The hub's sharing service over the platform's.
class MediaShare final : public IMediaShare {
public:
    // Null is allowed here, unlike in the plugin adapters: sharing then does nothing, and the
    // caller is not told.
    explicit MediaShare(std::unique_ptr<IMediaSharePlatform> mediaSharePlatform)
        : mediaSharePlatform_(std::move(mediaSharePlatform)) {}
    void MailJSON(const std::string& json) override {
        if (mediaSharePlatform_) mediaSharePlatform_->MailJSON(json);
    }
    void ShareText(const std::string& subject, const std::string& message) override {
        if (mediaSharePlatform_) mediaSharePlatform_->ShareText(subject, message);
    }

private:
    std::unique_ptr<IMediaSharePlatform> mediaSharePlatform_;
};

} // namespace MarrowgateUtils
