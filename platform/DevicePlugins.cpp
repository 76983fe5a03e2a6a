/*
 * Implements the device services for the desktop, and recording fakes for tests. Desktop
 * notifications are kept in a list mirrored to a JSON file, so reminders outlive the process: the
 * constructor reads the file, changes are written back, and an engine hook shows what has come
 * due. Permission requests are answered through the same message a platform reply would use. The
 * fakes log their calls and answer from fields that a test sets.
 */
#include "platform/DevicePlugins.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/DeviceInfo.h"
#include "engine/Engine.h"
#include "platform/Files.h"
#include "platform/UrlOpener.h"

namespace platform {

std::string DesktopHardware::GetMemoryInfo() const {
    return "system " + std::to_string(engine::DeviceInfo::systemMemorySize()) + "MB, graphics " +
           std::to_string(engine::DeviceInfo::graphicsMemorySize()) + "MB";
}

void DesktopHardware::MoveTaskToBack() {
    // A window is not sent to the back by the game itself.
    engine::Debug::Log("MoveTaskToBack: nothing to do on the desktop");
}

DesktopNotifications::DesktopNotifications(std::string schedulePath, Clock now, Shower show)
    : path_(std::move(schedulePath)), now_(std::move(now)), show_(std::move(show)) {
    // An injected shower replaces the desktop one, just as the injected clock decides what is due.
    if (!show_) show_ = &DesktopNotifications::ShowOnDesktop;
    const nlohmann::json saved = ReadJsonObject(path_);
    const auto list = saved.find("scheduled");
    if (list != saved.end() && list->is_array())
        for (const nlohmann::json& entry : *list) {
            // Entries that are not objects are skipped. A missing field gets a default: without
            // "due" the time is 0, so the entry shows on the first check.
            if (!entry.is_object()) continue;
            Scheduled s;
            s.due = entry.value("due", int64_t{0});
            s.title = entry.value("title", std::string());
            s.text = entry.value("text", std::string());
            s.requestCode = entry.value("code", int32_t{0});
            scheduled_.push_back(std::move(s));
        }
    // Without an engine nothing polls for due entries; scheduling and saving still work.
    if (engine::Engine::Exists()) {
        engine_ = &engine::Engine::Get();
        hook_ = engine_->AddHook(engine::FramePhase::Routines, [this] { ShowDue(); });
    }
}

DesktopNotifications::~DesktopNotifications() {
    // The hook captures this object and must go with it. The address check avoids removing a hook
    // id from a different engine than the one that issued it.
    if (engine_ != nullptr && engine::Engine::Exists() && &engine::Engine::Get() == engine_)
        engine_->RemoveHook(hook_);
}

void DesktopNotifications::ScheduleLocalNotification(int32_t secondsFromNow,
                                                     const std::string& title,
                                                     const std::string& text, int32_t requestCode) {
    // A request code identifies one reminder, so scheduling it again replaces the pending one:
    // code 7 set for 60 s and then for 90 s fires once, at 90 s.
    std::erase_if(scheduled_, [&](const Scheduled& s) { return s.requestCode == requestCode; });
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
    // Stored as an absolute time, since a relative delay would start over after a restart.
    scheduled_.push_back({now + secondsFromNow, title, text, requestCode});
    Save();
}

void DesktopNotifications::CleanScheduledNotifications() {
    // Nothing pending means the file is already up to date, so no write is needed.
    if (scheduled_.empty()) return;
    scheduled_.clear();
    Save();
}

void DesktopNotifications::ShowDue() {
    if (scheduled_.empty()) return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
    std::vector<Scheduled> due;
    std::erase_if(scheduled_, [&](const Scheduled& s) {
        // An entry due exactly now is taken too; anything that came due while the game was closed
        // shows on the first check after the start.
        if (s.due > now) return false;
        due.push_back(s);
        return true;
    });
    if (due.empty()) return;
    // Saved before showing, so a crash while showing does not repeat these on the next start. The
    // loop runs over the local list, so the shower may schedule again.
    Save();
    for (const Scheduled& s : due) {
        engine::Debug::Log("Notification: " + s.title + " - " + s.text);
        show_(s.title, s.text);
    }
}

void DesktopNotifications::Save() const {
    nlohmann::json list = nlohmann::json::array();
    // The keys must match those the constructor reads, or saved reminders come back with default
    // values.
    for (const Scheduled& s : scheduled_)
        list.push_back(
            {{"due", s.due}, {"title", s.title}, {"text", s.text}, {"code", s.requestCode}});
    WriteFileAtomic(path_, nlohmann::json{{"scheduled", list}}.dump(2));
}

void DesktopNotifications::ShowOnDesktop(const std::string& title, const std::string& text) {
    // Only a session with a desktop bus has somewhere to show it; the log has it already.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') return;
    // The arguments go as a list, and "--" ends the options, so a title beginning with a dash is
    // still read as text.
    UrlOpener::SpawnDetached({"notify-send", "--app-name=Tower Crew", "--", title, text});
}

void DesktopNotifications::OpenApplicationSettings(const std::string&, const std::string&,
                                                   const std::string&, const std::string&) {
    engine::Debug::Log("The desktop has no application settings page");
}

void DesktopPermissions::AskForPermission(const std::string& /*permission*/) {
    // The desktop has nobody to ask, so the grant is reported at once, before this call returns.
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
    // Silent imitates a prompt without a reply: no message is sent and the earlier grant state
    // stays.
    if (answer == Answer::Silent) return;
    // Set before the message goes out, so a handler that queries the permission sees the new
    // answer.
    granted = answer == Answer::Grant;
    send_("RequestPermissionsResult", granted ? "true" : "false");
}
bool FakePermissions::PermissionIsGranted(const std::string& permission) const {
    Record("PermissionIsGranted", permission);
    return granted;
}

} // namespace platform
