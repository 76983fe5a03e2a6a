#pragma once

#include <cstdint>
#include <string>

#include "platform/CallLog.h"
#include "platform/MessageQueue.h"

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

// The desktop shows no local notifications: scheduling and clearing only log, and it says they
// are off, as nothing would reach the player.
class DesktopNotifications final : public INotificationsPlugin {
public:
    void ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                   const std::string& text, int32_t requestCode) override;
    void CleanScheduledNotifications() override;
    bool IsNotificationsEnabled() const override { return false; }
    void OpenApplicationSettings(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no) override;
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
