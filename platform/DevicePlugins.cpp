#include "platform/DevicePlugins.h"

#include "engine/Debug.h"
#include "engine/DeviceInfo.h"

namespace platform {

std::string DesktopHardware::GetMemoryInfo() const {
    return "system " + std::to_string(engine::DeviceInfo::systemMemorySize()) + "MB, graphics " +
           std::to_string(engine::DeviceInfo::graphicsMemorySize()) + "MB";
}

void DesktopHardware::MoveTaskToBack() {
    // A window is not sent to the back by the game itself.
    engine::Debug::Log("MoveTaskToBack: nothing to do on the desktop");
}

void DesktopNotifications::ScheduleLocalNotification(int32_t secondsFromNow,
                                                     const std::string& title,
                                                     const std::string& /*text*/,
                                                     int32_t requestCode) {
    engine::Debug::Log("Local notification not scheduled on the desktop: \"" + title + "\" in " +
                       std::to_string(secondsFromNow) + " s (request " +
                       std::to_string(requestCode) + ")");
}

void DesktopNotifications::CleanScheduledNotifications() {
    engine::Debug::Log("No scheduled notifications to clear on the desktop");
}

void DesktopNotifications::OpenApplicationSettings(const std::string&, const std::string&,
                                                   const std::string&, const std::string&) {
    engine::Debug::Log("The desktop has no application settings page");
}

void DesktopPermissions::AskForPermission(const std::string& /*permission*/) {
    send_("RequestPermissionsResult", "true");
}

std::string FakeHardware::GetMemoryInfo() const {
    Record("GetMemoryInfo");
    return memoryInfo;
}
void FakeHardware::EnableExitSystemDialog(bool enable) {
    Record("EnableExitSystemDialog", enable);
    exitDialogEnabled = enable;
}
void FakeHardware::MoveTaskToBack() { Record("MoveTaskToBack"); }
bool FakeHardware::IsOnLowBatteryMode() const {
    Record("IsOnLowBatteryMode");
    return lowBattery;
}
bool FakeHardware::IsOnLowDataMode() const {
    Record("IsOnLowDataMode");
    return lowData;
}

void FakeNotifications::ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                                  const std::string& text, int32_t requestCode) {
    Record("ScheduleLocalNotification", secondsFromNow, title, text, requestCode);
}
void FakeNotifications::CleanScheduledNotifications() { Record("CleanScheduledNotifications"); }
bool FakeNotifications::IsNotificationsEnabled() const {
    Record("IsNotificationsEnabled");
    return enabled;
}
void FakeNotifications::OpenApplicationSettings(const std::string& title,
                                                const std::string& message, const std::string& yes,
                                                const std::string& no) {
    Record("OpenApplicationSettings", title, message, yes, no);
}

void FakePermissions::AskForPermission(const std::string& permission) {
    Record("AskForPermission", permission);
    if (answer == Answer::Silent) return;
    granted = answer == Answer::Grant;
    send_("RequestPermissionsResult", granted ? "true" : "false");
}
bool FakePermissions::PermissionIsGranted(const std::string& permission) const {
    Record("PermissionIsGranted", permission);
    return granted;
}

} // namespace platform
