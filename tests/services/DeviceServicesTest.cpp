/*
 * Checks that the device services turn their calls into the right plugin calls, files, preferences
 * and log lines. The wrappers take ownership of their plugin, so a test keeps a reference or raw
 * pointer to the fake and later compares its recorded calls as a whole list, which also catches an
 * extra call or a wrong order. The push tests instead lend fakes from a fixture to the service and
 * capture the log through a replaced sink.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/DeviceInfo.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "platform/DevicePlugins.h"
#include "platform/PushMessaging.h"
#include "platform/UrlOpener.h"
#include "services/DeviceServices.h"
#include "services/PushNotifications.h"

namespace fs = std::filesystem;
using namespace MarrowgateUtils;

namespace {
// A file that cannot be opened gives an empty string, which fails the comparisons below, as they
// all expect some content.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(HardwareTest, ATabletHasADiagonalAboveSixAndAHalfInches) {
    struct Case {
        int w, h;
        float dpi;
        bool tablet;
    };
    // The diagonal in pixels over the dpi gives inches, and the limit itself is no tablet: 5 x 12
    // has a diagonal of 13, and 13 / 2 = 6.5. For 5 x 13 it is about 13.93 / 2 = 6.96, and for
    // 1536 x 2048 it is 2560 / 264, about 9.7.
    const Case cases[] = {
        {5, 12, 2.0f, false}, // exactly 6.5
        {5, 13, 2.0f, true},        {1080, 1920, 440.0f, false},
        {1536, 2048, 264.0f, true}, {1536, 2048, 0.0f, false}, // no density: no claim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(HardwareAndroid::IsTabletScreen(c.w, c.h, c.dpi), c.tablet);
    }
}

TEST(HardwareTest, IsTabletReadsTheDeviceScreenAndTheRestGoesToThePlugin) {
    engine::Engine engine;
    engine::DeviceProfile p = engine::DeviceInfo::profile();
    p.screenWidth = 1000;
    p.screenHeight = 2400;
    p.screenDpi = 400.0f; // 2.5 x 6 inches: 6.5 exactly
    engine::DeviceInfo::SetProfile(p);
    auto plugin = std::make_unique<platform::FakeHardware>();
    platform::FakeHardware& fake = *plugin;
    HardwareAndroid hw(std::move(plugin));
    EXPECT_FALSE(hw.IsTablet());
    // Four more pixels make the diagonal about 2603.7 / 400 = 6.51 inches. p is a copy, so the
    // profile has to be set again; the same hw object must then change its answer.
    p.screenHeight = 2404;
    engine::DeviceInfo::SetProfile(p);
    EXPECT_TRUE(hw.IsTablet());
    hw.EnableExitSystemDialog(false);
    EXPECT_FALSE(hw.IsOnLowBatteryMode());
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"EnableExitSystemDialog(false)", "IsOnLowBatteryMode()"}));
}

TEST(NotificationsTest, InitNotificationsReplacesThePluginObject) {
    int made = 0;
    platform::FakeNotifications* last = nullptr;
    NotificationsAndroid n([&] {
        ++made;
        auto p = std::make_unique<platform::FakeNotifications>();
        last = p.get();
        return p;
    });
    n.InitNotifications();
    n.ScheduleLocalNotification(60, "t", "x", 3);
    n.CleanScheduledNotifications();
    // One plugin comes from InitNotifications and one from outside it; both later calls must land
    // on the newest.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(last->calls(),
              (std::vector<std::string>{R"(ScheduleLocalNotification(60, "t", "x", 3))",
                                        "CleanScheduledNotifications()"}));
}

TEST(MediaShareTest, StandaloneWritesNamedFilesReplacingEarlierOnes) {
    TempDir dir;
    MediaShareStandalone share(dir.path.string());
    const fs::path text = dir.path / "skyrampart_codeshare.txt";
    // The temporary stream closes at the end of the statement, so the old text is written out
    // before ShareText runs. Being longer than the new text, it would leave a tail if the file
    // were not truncated.
    std::ofstream(text) << "an older and much longer share that must not survive";
    share.ShareText("Hi", "there");
    EXPECT_EQ(Read(text), "SUBJECT: Hi MESSAGE there");
    std::ofstream(dir.path / "shot.png") << "png";
    share.MailIssue("log", (dir.path / "shot.png").string());
    EXPECT_EQ(Read(dir.path / "skyrampart_gamelog.txt"), "log");
    EXPECT_EQ(Read(dir.path / "skyrampart_screenshot.png"), "png");
}

TEST(MediaShareTest, AndroidHandsThePluginTheFileItWrote) {
    TempDir dir;
    auto plugin = std::make_unique<platform::FakeMediaShare>();
    platform::FakeMediaShare& fake = *plugin;
    MediaShareAndroid share(std::move(plugin), dir.path.string());
    share.MailJSON(R"({"a":1})");
    const std::string file = (dir.path / "gdparams_new.json").string();
    EXPECT_EQ(Read(file), R"({"a":1})");
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"MailJSONFile(\"" + file + "\")"});
}

TEST(UrlOpenerTest, OnlyHttpsAddressesReachTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Records the arguments instead of starting a program. The lambda refers to the local
    // launched, so the launcher is reset before the test ends.
    platform::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case and the address is passed on unchanged. An & in
    // the query is accepted, while the addresses with a space or a line break are refused whole,
    // as is a scheme with nothing behind it.
    const Case cases[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"HTTPS://example.org", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://x.org/;rm -rf ~", false},
        {"https://x.org/\n--help", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(platform::UrlOpener::OpenURL(c.url), c.opened);
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        else
            EXPECT_TRUE(launched.empty());
    }
    platform::UrlOpener::SetLauncher(nullptr);
}

// --- Push messages ---

namespace {
// push is given pointers to sdk and attribution, so they are declared before it and destroyed
// after it. The sink captures this and must be put back before the fixture goes away.
struct PushFixture : ::testing::Test {
    engine::Engine engine;
    platform::FakePushMessaging sdk;
    platform::FakeAttribution attribution;
    FirebaseCloudMessaging push{&sdk, &attribution};
    std::vector<std::string> logs;
    engine::Debug::Sink previous;
    void SetUp() override {
        previous = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override { engine::Debug::SetSink(std::move(previous)); }
    bool Logged(const std::string& text) const {
        for (const auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};
} // namespace

TEST_F(PushFixture, InitJoinsTheTopicAndLogsHowItEnded) {
    for (bool fails : {false, true}) {
        // Otherwise the first round's "completed" line would still be there and fail the second
        // round's check that it is absent.
        logs.clear();
        sdk.subscribeFails = fails;
        push.Init();
        EXPECT_TRUE(Logged(fails ? "SubscribeAsync faulted" : "SubscribeAsync completed"));
        EXPECT_FALSE(Logged(fails ? "SubscribeAsync completed" : "SubscribeAsync faulted"));
        EXPECT_TRUE(Logged("RequestPermissionAsync completed"));
    }
    EXPECT_EQ(sdk.calls()[2], R"(SubscribeAsync("TestTopic"))");
}

TEST_F(PushFixture, TheLatestTokenIsKeptAndNeverLogged) {
    push.Init();
    EXPECT_EQ(FirebaseCloudMessaging::Token(), std::nullopt);
    sdk.DeliverToken("token-one");
    sdk.DeliverToken("token-two");
    EXPECT_EQ(FirebaseCloudMessaging::Token(), "token-two");
    EXPECT_EQ(engine::PlayerPrefs::GetString("_token"), "token-two");
    // Attribution hears of both tokens in order, while the preference keeps just the latest.
    EXPECT_EQ(attribution.calls(),
              (std::vector<std::string>{R"(UpdateServerUninstallToken("token-one"))",
                                        R"(UpdateServerUninstallToken("token-two"))"}));
    EXPECT_FALSE(Logged("token-one"));
    EXPECT_FALSE(Logged("token-two"));
}

TEST_F(PushFixture, OnlyAMessageWithoutErrorIsRemembered) {
    push.Init();
    EXPECT_EQ(PushNotificationService::GetLastNotificationRecived(), std::nullopt);
    sdk.DeliverMessage({"id-1", "sender", {{"k", "v"}}, "", ""});
    // The filled error fields keep this message from replacing id-1; they are logged, joined by
    // two spaces.
    sdk.DeliverMessage({"id-2", "sender", {}, "E_FAIL", "went wrong"});
    const auto last = PushNotificationService::GetLastNotificationRecived();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->notificationId, "id-1");
    EXPECT_EQ(last->message, "");
    // Compared as text, so the key order counts too. The sender and the k/v data are not part of
    // what is stored.
    EXPECT_EQ(engine::PlayerPrefs::GetString("_last_notification"),
              R"({"message":"","notificationId":"id-1"})");
    EXPECT_TRUE(Logged("E_FAIL  went wrong"));
}
