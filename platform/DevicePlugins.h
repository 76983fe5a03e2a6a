#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CallLog.h"
#include "platform/MessageQueue.h"

namespace engine {
class Engine;
}

namespace platform {

// The maker's hardware plugin class.
class IHardwarePlugin {
public:
    virtual ~IHardwarePlugin() = default;
    virtual std::string GetMemoryInfo() const = 0;
    virtual void EnableExitSystemDialog(bool enable) = 0;
    virtual void MoveTaskToBack() = 0;
    virtual bool IsOnLowBatteryMode() const = 0;
    virtual bool IsOnLowDataMode() const = 0;
};

// The maker's local-notifications plugin class.
class INotificationsPlugin {
public:
    virtual ~INotificationsPlugin() = default;
    virtual void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                           const std::string& text, int32_t requestCode) = 0;
    virtual void CleanScheduledNotifications() = 0;
    virtual bool IsNotificationsEnabled() const = 0;
    virtual void OpenApplicationSettings(const std::string& title, const std::string& message,
                                         const std::string& yes, const std::string& no) = 0;
};

// The maker's runtime-permissions plugin class; answers "RequestPermissionsResult".
class IPermissionsPlugin {
public:
    virtual ~IPermissionsPlugin() = default;
    virtual void AskForPermission(const std::string& permission) = 0;
    virtual bool PermissionIsGranted(const std::string& permission) const = 0;
};

// The maker's sharing plugin class.
class IMediaSharePlugin {
public:
    virtual ~IMediaSharePlugin() = default;
    virtual void MailJSONFile(const std::string& path) = 0;
    virtual void ShareImage(const std::string& path) = 0;
    virtual void ShareText(const std::string& subject, const std::string& message) = 0;
    virtual void MailIssue(const std::string& logPath, const std::string& screenshotPath) = 0;
};

// This computer: memory from the device profile, the back-key exit dialog as a flag, and never
// on low battery or low data.
class DesktopHardware final : public IHardwarePlugin {
public:
    std::string GetMemoryInfo() const override;
    void EnableExitSystemDialog(bool enable) override { exitDialogEnabled_ = enable; }
    void MoveTaskToBack() override;
    bool IsOnLowBatteryMode() const override { return false; }
    bool IsOnLowDataMode() const override { return false; }
    bool exitDialogEnabled() const { return exitDialogEnabled_; }

private:
    bool exitDialogEnabled_ = true;
};

// Local notifications on this computer. The schedule is kept in a file of the data folder, so
// that it outlives the game as a device's does; while the game runs, a notification that falls
// due shows once: on the session's desktop where it has one (notify-send, without a shell), and
// in the log either way. A request code already scheduled is replaced, as on a device.
class DesktopNotifications final : public INotificationsPlugin {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Shower = std::function<void(const std::string& title, const std::string& text)>;
    struct Scheduled {
        int64_t due = 0; // seconds since the epoch
        std::string title, text;
        int32_t requestCode = 0;
    };

    // `show` replaces the desktop's way of showing one (for tests).
    DesktopNotifications(std::string schedulePath, Clock now, Shower show = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                   const std::string& text, int32_t requestCode) override;
    void CleanScheduledNotifications() override;
    bool IsNotificationsEnabled() const override { return true; }
    void OpenApplicationSettings(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no) override;

    // Shows, and takes off the schedule, every notification due by now; the engine runs it
    // after every frame's routines.
    void ShowDue();
    const std::vector<Scheduled>& scheduled() const { return scheduled_; }

private:
    void Save() const;
    static void ShowOnDesktop(const std::string& title, const std::string& text);

    std::string path_;
    Clock now_;
    Shower show_;
    std::vector<Scheduled> scheduled_;
    // The engine the due check runs in, so that the check leaves with this object.
    engine::Engine* engine_ = nullptr;
    int hook_ = 0;
};

// A desktop program holds every permission it could ask for.
class DesktopPermissions final : public IPermissionsPlugin {
public:
    explicit DesktopPermissions(MessageSender send = MessageQueue::Sender())
        : send_(std::move(send)) {}
    void AskForPermission(const std::string& permission) override;
    bool PermissionIsGranted(const std::string&) const override { return true; }

private:
    MessageSender send_;
};

// Scripted device plugins for tests: calls recorded, answers as set.
class FakeHardware final : public IHardwarePlugin, public CallLog {
public:
    std::string memoryInfo = "fake memory";
    bool lowBattery = false;
    bool lowData = false;
    bool exitDialogEnabled = true;

    std::string GetMemoryInfo() const override;
    void EnableExitSystemDialog(bool enable) override;
    void MoveTaskToBack() override;
    bool IsOnLowBatteryMode() const override;
    bool IsOnLowDataMode() const override;
};

class FakeNotifications final : public INotificationsPlugin, public CallLog {
public:
    bool enabled = true;

    void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                   const std::string& text, int32_t requestCode) override;
    void CleanScheduledNotifications() override;
    bool IsNotificationsEnabled() const override;
    void OpenApplicationSettings(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no) override;
};

class FakePermissions final : public IPermissionsPlugin, public CallLog {
public:
    enum class Answer { Grant, Refuse, Silent };
    explicit FakePermissions(MessageSender send = MessageQueue::Sender())
        : send_(std::move(send)) {}
    Answer answer = Answer::Grant;
    bool granted = false;

    void AskForPermission(const std::string& permission) override;
    bool PermissionIsGranted(const std::string& permission) const override;

private:
    MessageSender send_;
};

class FakeMediaShare final : public IMediaSharePlugin, public CallLog {
public:
    void MailJSONFile(const std::string& path) override { Record("MailJSONFile", path); }
    void ShareImage(const std::string& path) override { Record("ShareImage", path); }
    void ShareText(const std::string& subject, const std::string& message) override {
        Record("ShareText", subject, message);
    }
    void MailIssue(const std::string& logPath, const std::string& screenshotPath) override {
        Record("MailIssue", logPath, screenshotPath);
    }
};

} // namespace platform
