#include "tests/monetisation/StoreFixture.h"

#include <optional>

#include "monetisation/TimerNotification.h"
#include "platform/DevicePlugins.h"
#include "services/DeviceServices.h"
#include "tests/support/TempDir.h"

using namespace storetest;

namespace {

// The notifications adapter as the store sees it, over the recording plugin.
struct RecordedNotifications final : INotifications {
    platform::FakeNotifications plugin;
    void InitNotifications() override {}
    void ScheduleLocalNotification(int32_t seconds, const std::string& title,
                                   const std::string& text, int32_t code) override {
        plugin.ScheduleLocalNotification(seconds, title, text, code);
    }
    void CleanScheduledNotifications() override { plugin.CleanScheduledNotifications(); }
    bool IsNotificationsEnabled() const override { return true; }
    void OpenApplicationSettings(const std::string&, const std::string&, const std::string&,
                                 const std::string&) override {}
};

struct TimerNotificationFixture : StoreFixture {
    RecordedNotifications notifications;
    void SetUp() override {
        StoreFixture::SetUp();
        Make(R"({"min_spent_no_ads": 1.0,
            "game_timers": [{"timer": "jar", "cooldown": 1200}, {"timer": "full", "cooldown": 60}]})");
        store->SetNotifications(&notifications);
        store->GetTimer("jar")->ConsumeRound(); // 1200 s to go
    }
    TimerNotification Following(std::optional<std::string> title, std::vector<std::string> ids,
                                int32_t early) {
        return TimerNotification(std::move(title), "text", std::move(ids), early, store.get());
    }
    std::vector<std::string> Calls() const { return notifications.plugin.calls(); }
};

} // namespace

// One notification per reminder, each with its place in the list as its request code; a
// reminder with nothing to remind of, or without text, uses up its code all the same.
TEST_F(TimerNotificationFixture, EveryReminderIsScheduledAnewWithItsPlaceAsItsCode) {
    store->SetGameTimersNotification(Following("early", {"jar"}, 300));
    store->SetGameTimersNotification(Following("", {"jar"}, 0));
    store->SetGameTimersNotification(Following(std::nullopt, {"jar"}, 0));
    store->SetGameTimersNotification(Following("full", {"full", "unknown"}, 0));
    store->SetGameTimersNotification(TimerNotification("now", "text", 0));
    store->SetGameTimersNotification(TimerNotification("later", "text", 30));
    store->SetupNotifications();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"CleanScheduledNotifications()",
                                        R"(ScheduleLocalNotification(960, "early", "text", 0))",
                                        R"(ScheduleLocalNotification(1260, "", "text", 1))",
                                        R"(ScheduleLocalNotification(90, "later", "text", 5))"}));
    store->CleanGameTimersNotifications();
    EXPECT_TRUE(store->pushNotifications().empty());
}

// Closing with reminders off, or with the timers disabled, leaves the schedule alone; switching
// reminders off clears what an earlier close scheduled.
TEST_F(TimerNotificationFixture, RemindersOffOrTimersDisabledTouchNothingAndSwitchingOffClears) {
    store->SetGameTimersNotification(Following("jar", {"jar"}, 0));
    store->EnableNotifications(false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CleanScheduledNotifications()"});
    store->SetupNotifications();
    EXPECT_EQ(Calls().size(), 1u) << "nothing cleared or scheduled while reminders are off";
    EXPECT_FALSE(store->IsNotificationsEnabled());

    store->EnableNotifications(true);
    ASSERT_TRUE(store->UpdateParamFromRemote({"store", "disable_timers"}, 1, "true"));
    store->SetupNotifications();
    EXPECT_EQ(Calls().size(), 1u) << "nothing cleared or scheduled with timers disabled";
}

// On the desktop the schedule outlives the game in the data folder, a request code already
// scheduled is replaced, and a notification shows once when it falls due while the game runs.
TEST(DesktopNotificationsTest, TheScheduleIsKeptInTheDataFolderAndShowsOnceWhenDue) {
    engine::Engine engine;
    TempDir data{"notifications"};
    const std::string path = data.File("notifications.json");
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'000'000));
    std::vector<std::string> shown;
    auto make = [&] {
        return std::make_unique<platform::DesktopNotifications>(
            path, [&] { return now; },
            [&](const std::string& title, const std::string& text) {
                shown.push_back(title + ": " + text);
            });
    };
    {
        auto first = make();
        first->ScheduleLocalNotification(120, "Jar", "full again", 0);
        first->ScheduleLocalNotification(60, "Other", "soon", 1);
        first->ScheduleLocalNotification(30, "Other", "sooner", 1);
        ASSERT_EQ(first->scheduled().size(), 2u);
    }
    auto again = make();
    ASSERT_EQ(again->scheduled().size(), 2u) << "read back from the data folder";
    now += std::chrono::seconds(29);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(shown.empty());
    now += std::chrono::seconds(1);
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(shown, std::vector<std::string>{"Other: sooner"});
    EXPECT_EQ(make()->scheduled().size(), 1u) << "a shown notification leaves the file";
    again->CleanScheduledNotifications();
    now += std::chrono::hours(1);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(make()->scheduled().empty());
    engine.Shutdown();
}
