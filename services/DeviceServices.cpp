#include "services/DeviceServices.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/DeviceInfo.h"
#include "platform/Files.h"
#include "services/Log.h"
#include "services/ProjectConfig.h"
#include "services/TimeKeeper.h"

namespace fs = std::filesystem;

namespace MarrowgateUtils {

namespace {
// Deleting the earlier file may fail (there was none); that is fine.
bool Replace(const std::string& path, const std::string& contents) {
    platform::RemoveFile(path);
    return platform::WriteFileAtomic(path, contents);
}
// The target is removed before the copy starts, so `from` and `to` must differ, and a failed copy
// does not bring the earlier file back. An error in creating the folder is not checked by itself:
// it shows up when the copy fails.
bool CopyReplacing(const std::string& from, const std::string& to) {
    platform::RemoveFile(to);
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) Log::e("Could not copy {0}: {1}", from, ec.message());
    return !ec;
}
} // namespace

// --- Hardware ---

bool HardwareAndroid::IsTabletScreen(int widthPx, int heightPx, float dpi) {
    // An unknown density counts as not a tablet and keeps the division below from a zero divisor.
    if (dpi <= 0) return false;
    const float w = static_cast<float>(widthPx) / dpi;
    const float h = static_cast<float>(heightPx) / dpi;
    // Pythagoras in inches: 1920 x 1200 at 240 dpi is 8 x 5, a diagonal of 9.4 and a tablet; 1920
    // x 1080 at 400 dpi is 4.8 x 2.7, a diagonal of 5.5 and not one.
    return std::sqrt(w * w + h * h) > TABLET_MIN_DIAGONAL_INCHES;
}

bool HardwareAndroid::IsTablet() const {
    return IsTabletScreen(engine::DeviceInfo::screenWidth(), engine::DeviceInfo::screenHeight(),
                          engine::DeviceInfo::profile().screenDpi);
}

std::string HardwareDummy::GetMemoryInfo() const {
    // No managed heap here: the machine's memory stands in for it.
    const int64_t totalK = int64_t{engine::DeviceInfo::systemMemorySize()} * 1024;
    // A memory size of 8192 reads "heap 8388608k, used 0k".
    return "heap " + std::to_string(totalK) + "k, used 0k";
}

// --- Notifications ---

NotificationsAndroid::NotificationsAndroid()
    : NotificationsAndroid([] {
          // Runs at each InitNotifications, so every plugin made here works over the same file
          // path. The clock goes in as a function, so the plugin can ask for the time whenever it
          // needs it.
          return std::make_unique<platform::DesktopNotifications>(
              engine::Application::persistentDataPath() + "/notifications.json",
              [] { return TimeKeeper::Now(); });
      }) {}

NotificationsAndroid::NotificationsAndroid(PluginMaker makePlugin)
    : makePlugin_(std::move(makePlugin)) {
    // The forwarding methods use the plugin without a null test, so it has to exist before the
    // constructor ends. The class is final, so this virtual call can only reach its own override.
    InitNotifications();
}

void NotificationsDummy::InitNotifications() {
    Log::d("MarrowgateUtils.NotificationsDummy::Start Notifications");
}
void NotificationsDummy::ScheduleLocalNotification(int32_t secondsFromNow, const std::string& title,
                                                   const std::string& text, int32_t requestCode) {
    Log::d("MarrowgateUtils.NotificationsDummy::ScheduleLocalNotification({0}, {1}, {2}, {3})",
           secondsFromNow, title, text, requestCode);
}
void NotificationsDummy::CleanScheduledNotifications() {
    Log::d("MarrowgateUtils.NotificationsDummy::CleanScheduledNotifications()");
}
void NotificationsDummy::OpenApplicationSettings(const std::string&, const std::string&,
                                                 const std::string&, const std::string&) {
    Log::d("MarrowgateUtils.NotificationsDummy::OpenApplicationSettings()");
}

// --- Permissions ---

void PermissionsDummy::AskForPermission(const std::string& permissionKey) {
    // Just logs; no answer to the request is sent from here.
    Log::d("PermissionsDummy.CheckPermission: {0}", permissionKey);
}

// --- Sharing ---

MediaShareAndroid::MediaShareAndroid(std::unique_ptr<platform::IMediaSharePlugin> javaObj,
                                     std::string cacheFolder)
    : javaObj_(std::move(javaObj)), cacheFolder_(std::move(cacheFolder)) {}

void MediaShareAndroid::MailJSON(const std::string& json) {
    const std::string file = cacheFolder_ + "/gdparams_new.json";
    // The plugin is called only when the write succeeded, so it is not sent to a missing or
    // half-written file.
    if (Replace(file, json)) javaObj_->MailJSONFile(file);
}

void MediaShareAndroid::MailIssue(const std::string& logText, const std::string& screenshot) {
    const std::string file = cacheFolder_ + "/gamelog.txt";
    // Only the log file is checked; the screenshot path goes to the plugin as it came.
    if (Replace(file, logText)) javaObj_->MailIssue(file, screenshot);
}

void MediaShareDummy::MailJSON(const std::string& json) {
    Log::d("MarrowgateUtils.MediaShareDummy::MailJSON(...)");
    // The JSON goes in as an argument, because its own braces would clash with the placeholders of
    // a format string.
    Log::t("{0}", json);
}
void MediaShareDummy::ShareImage(const std::string& fileName) {
    Log::d("MarrowgateUtils.MediaShareDummy::ShareImage({0})", fileName);
}
void MediaShareDummy::MailIssue(const std::string& logText, const std::string& screenshot) {
    const std::string file = cacheFolder_ + "/gamelog.txt";
    // A real file is written even here, so the log text can be read at the path logged next.
    platform::WriteFileAtomic(file, logText);
    Log::d("MarrowgateUtils.MediaShareDummy::MailIssue({0}, {1})", file, screenshot);
}
void MediaShareDummy::ShareText(const std::string& subject, const std::string& message) {
    Log::d("MarrowgateUtils.MediaShareDummy::ShareText({0}, {1})", subject, message);
}

MediaShareStandalone::MediaShareStandalone(std::string documentsFolder)
    : documentsFolder_(documentsFolder.empty()
                           ? engine::Application::persistentDataPath() + "/Documents"
                           : std::move(documentsFolder)) {}

std::string MediaShareStandalone::GetAppName() {
    const std::string package = std::string("com.marrowgate.") + ProjectConfig::APP_NAME;
    // Keeps what follows the last dot: an APP_NAME of "Foo" gives "Foo", and "a.Foo" gives "Foo"
    // too. The prefix has dots of its own, so rfind always finds one.
    return package.substr(package.rfind('.') + 1);
}

std::string MediaShareStandalone::Path(const std::string& suffix) const {
    return documentsFolder_ + "/" + GetAppName() + suffix;
}

void MediaShareStandalone::MailJSON(const std::string& json) {
    // There is no mail on the desktop: the file is the export, and the log says where it is.
    const std::string file = Path("_gdparams_new.json");
    if (Replace(file, json)) Log::i("Game-design values written to {0}", file);
}
void MediaShareStandalone::ShareImage(const std::string& fileName) {
    CopyReplacing(fileName, Path("_screenshot.png"));
}
void MediaShareStandalone::MailIssue(const std::string& logText, const std::string& screenshot) {
    // The two steps are independent: if the log cannot be written, the screenshot is still copied.
    // It lands under the same name ShareImage uses, so the later of the two calls wins.
    Replace(Path("_gamelog.txt"), logText);
    CopyReplacing(screenshot, Path("_screenshot.png"));
}
void MediaShareStandalone::ShareText(const std::string& subject, const std::string& message) {
    // Subject and message share one line: "A" and "B" give "SUBJECT: A MESSAGE B".
    Replace(Path("_codeshare.txt"), "SUBJECT: " + subject + " MESSAGE " + message);
}

} // namespace MarrowgateUtils
