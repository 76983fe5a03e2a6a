/*
 * Checks how the analytics hub passes reports to its drivers, and how the Firebase driver turns
 * reports into SDK calls. The fixture registers two recording drivers that write to one shared
 * log, so a test sees both what arrived and in which order. Game-services counters are read from a
 * fake plugin's call list instead. The remaining tests cover the saved tracking switch, remote
 * parameters, custom dimension callbacks and the ad display counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "monetisation/Analytics.h"
#include "monetisation/AnalyticsDrivers.h"
#include "monetisation/AnalyticsMarrowgate.h"
#include "platform/GameServicesPlugin.h"
#include "services/GameServices.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"

namespace {

using namespace MarrowgateUtils;

// Writes down the reports it gets, each prefixed with its name.
struct RecordingDriver final : AnalyticsDriverBase {
    std::string name;
    std::vector<std::string>* log;
    RecordingDriver(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void EnterScreen(const std::string& c, const std::string& s) override {
        log->push_back(name + " EnterScreen " + c + "/" + s);
    }
    void SendEvent(const std::string& category, const std::string& action, const std::string&,
                   int64_t, const ExtraParams*) override {
        log->push_back(name + " SendEvent " + category + "/" + action);
    }
    void SourceVirtualResource(const std::string& gemType, float, const std::string&,
                               const std::string&) override {
        log->push_back(name + " Source " + gemType);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        log->push_back(name + " Collection " + (enabled ? "on" : "off"));
    }
};

// Writes each SDK call as one line of text. Event parameters are written in the order they are
// iterated, so the expected strings pin that order too.
struct RecordingFirebase final : IFirebase {
    std::vector<std::string> calls;
    void SetUserProperty(const std::string& prop, const std::string& value) override {
        calls.push_back("prop " + prop + "=" + value);
    }
    void SendEvent(const std::string& name, const EventParams& parameters) override {
        std::string line = "event " + name;
        for (const auto& [k, v] : parameters) line += " " + k + "=" + v;
        calls.push_back(line);
    }
    void SendScreenView(const std::string& c, const std::string& s) override {
        calls.push_back("screen " + c + "/" + s);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        calls.push_back(std::string("collection ") + (enabled ? "on" : "off"));
    }
};

// The log is declared before the drivers that point to it, and the hub last, so the hub is
// destroyed before the drivers, storage and game services it was given.
struct AnalyticsFixture : testing::Test {
    engine::Engine engine;
    platform::FakeGameServices* plugin = nullptr;
    std::unique_ptr<GameServicesAndroid> gameServices;
    std::unique_ptr<PersistentStorageGameServices> storage;
    std::vector<std::string> log;
    RecordingDriver first{"A", &log}, second{"B", &log};
    std::unique_ptr<Analytics> hub;

    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        auto fake = std::make_unique<platform::FakeGameServices>();
        // Ownership of the fake moves into gameServices on the next line, so the raw pointer is
        // taken first and is valid as long as gameServices keeps the fake.
        plugin = fake.get();
        gameServices = std::make_unique<GameServicesAndroid>(std::move(fake));
        storage = std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
        hub = std::make_unique<Analytics>(gameServices.get(), storage.get(), nullptr);
        hub->RegisterDriver(&first);
        hub->RegisterDriver(&second);
    }
    // Filters out the plugin's other calls, so a test can compare the counter increments alone.
    std::vector<std::string> Increments() const {
        std::vector<std::string> out;
        for (const std::string& c : plugin->calls())
            if (c.starts_with("EventIncrement")) out.push_back(c);
        return out;
    }
};

TEST_F(AnalyticsFixture, ReportsReachEveryDriverInOrderOnlyWhileTrackingIsOn) {
    hub->EnterScreen("Load", "Loading");
    hub->SendEvent("FacebookUser", "", "", 1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"A EnterScreen Load/Loading", "B EnterScreen Load/Loading",
                                        "A SendEvent FacebookUser/", "B SendEvent FacebookUser/"}));
    log.clear();

    // Switching off is itself passed on to both drivers, which is why the log is cleared again
    // before checking that later reports are held back.
    hub->DisableTracking();
    EXPECT_EQ(log, (std::vector<std::string>{"A Collection off", "B Collection off"}));
    log.clear();
    hub->EnterScreen("Loading", "Loading");
    hub->SendEvent("AdSeen_RewardedVase", "ad_vase", "", 0, {{"source", "AdMob"}});
    hub->SourceVirtualResource("gems", 5, "game_gift", "genie");
    // The streamed message is evaluated only when the check fails, and then the log has an entry,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(log.empty()) << log.front();
    // With tracking off, the gem flow above does not reach the game-services counter either.
    EXPECT_TRUE(Increments().empty());

    // The switch is the player's saved choice: a later run reads it back.
    storage->SaveAll();
    // A second hub on the same storage stands for the later run. It has no drivers, since just the
    // loaded switch matters.
    Analytics again(gameServices.get(), storage.get(), nullptr);
    again.LoadMementoFromStorage();
    EXPECT_FALSE(again.analyticsEnabled());

    hub->EnableTracking();
    hub->EnterScreen("Game", "Game");
    // The log was not cleared after tracking came back on, so only the last entry is compared and
    // whatever EnableTracking may have logged is left open.
    EXPECT_EQ(log.back(), "B EnterScreen Game/Game");
}

// Sinks count as spent and sources as earned. Amounts lose their fraction: 2.9 is sent as 2, and
// 0.5 as 0, which still makes a call. The 40 coins make none, as this currency is not counted.
TEST_F(AnalyticsFixture, GemFlowsCountAsGameServicesEventsTruncated) {
    hub->SinkVirtualResource("gems", 2.9f, "boost", "boost.x");
    hub->SourceVirtualResource("gems", 0.5f, "game_gift", "genie");
    hub->SinkVirtualResource("coins", 40, "boost", "boost.x");
    EXPECT_EQ(Increments(),
              (std::vector<std::string>{R"(EventIncrement("event_gems_spent", 2))",
                                        R"(EventIncrement("event_gems_earned", 0))"}));
}

TEST_F(AnalyticsFixture, RemoteValuesUnderAnalyticsRouteToTheirReceivers) {
    // Values are passed as JSON text, so a string carries its own quotes: 5 is a number and is
    // taken as the sample rate, while the quoted "high" is refused.
    const auto route = [&](std::vector<std::string> path, const std::string& value) {
        return hub->UpdateParamFromRemote(path, 1, value);
    };
    EXPECT_TRUE(route({"analytics", "sample_rate"}, "5"));
    EXPECT_FALSE(route({"analytics", "sample_rate"}, "\"high\""));
    EXPECT_FALSE(route({"analytics", "foo"}, "1"));
    // Refused because no driver answers to this path yet; the same call succeeds below once the
    // http driver is registered.
    EXPECT_FALSE(route({"analytics", "marrowgate", "url_purchase"}, "\"https://a.example/p\""));

    AnalyticsMarrowgate http(gameServices.get(), nullptr, storage.get(), nullptr, nullptr);
    hub->RegisterDriver(&http);
    EXPECT_TRUE(route({"analytics", "marrowgate", "url_purchase"}, "\"https://a.example/p\""));
    EXPECT_EQ(http.urlPurchase(), "https://a.example/p");
    // Reports never go out in the clear.
    EXPECT_FALSE(route({"analytics", "marrowgate", "url_analytics"}, "\"http://a.example/a\""));
    // A refused address leaves the earlier value in place, here the default.
    EXPECT_EQ(http.urlAnalytics(), AnalyticsMarrowgate::DEFAULT_URL_ANALYTICS);
    EXPECT_FALSE(route({"analytics", "marrowgate", "url_other"}, "\"https://a.example\""));
}

TEST_F(AnalyticsFixture, CustomDimensionCallbackAndAdDisplayCounter) {
    std::vector<std::string> calls;
    // Each recorded entry is the callback's name, the trigger's number and the data, run together
    // without separators.
    const auto record = [&calls](const char* who) {
        return [&calls, who](CustomDimensionTrigger t, IGameMetrics*, const std::string& data) {
            calls.push_back(std::string(who) + std::to_string(static_cast<int>(t)) + data);
        };
    };
    hub->SetCustomDimensionCallback(record("A"));
    hub->SetCustomDimensionCallback(record("B"));
    hub->NoMoreTimers(true);
    hub->SetRemoteParamsVersion(12);
    hub->SendCustomDimension(13, "app_version", "1.0.27"); // fans out only
    // Setting a callback calls it at once with trigger 0 and empty data, giving A0 and B0. B then
    // replaces A, so later triggers reach B alone: NoMoreTimers gives 4 with "True", and version
    // 12 gives 3 with "12", read together as B312. SendCustomDimension does not call it.
    EXPECT_EQ(calls, (std::vector<std::string>{"A0", "B0", "B4True", "B312"}));

    log.clear();
    // A failure with no attempt before it leaves the lock at -1 and reports nothing. One attempt
    // followed by a failure is silent as well; two attempts followed by one failure give a single
    // event per driver.
    hub->AdNetworkFailed("net"); // nothing under way
    EXPECT_EQ(hub->adDisplayLock(), -1);
    hub->AdNetworkTryDisplay("net");
    hub->AdNetworkFailed("net");
    EXPECT_TRUE(log.empty());
    hub->AdNetworkTryDisplay("net");
    hub->AdNetworkTryDisplay("net");
    hub->AdNetworkFailed("net");
    EXPECT_EQ(log, (std::vector<std::string>{"A SendEvent AdNetwork/Failed",
                                             "B SendEvent AdNetwork/Failed"}));
}

TEST(AnalyticsFirebaseDriver, BuildsItsEventsFromTheReports) {
    auto sdk = std::make_unique<RecordingFirebase>();
    // The driver takes ownership of the recorder, so this pointer is good only while the driver
    // lives.
    RecordingFirebase* calls = sdk.get();
    AnalyticsFirebase driver(std::move(sdk), nullptr);
    driver.SendEvent("FacebookUser", "", "", 1, nullptr);
    driver.SendEvent("FacebookUser", "", "x", 1, nullptr);
    const ExtraParams extra{{"action", "over"}, {"source", "AdMob"}};
    driver.SendEvent("AdSeen", "ad_vase", "", 0, &extra);
    driver.LevelAchieved(7, 120, false);
    driver.LevelStarted(123456);
    driver.SinkVirtualResource("gems", 15, "boost", "boost.x");
    driver.SourceVirtualResource("gems", 2.5f, "game_gift", "genie");
    driver.SendCustomDimension(13, "app_version", "1.0.27");
    // Without action and label the event carries no parameters, but a label alone brings an empty
    // action with it. Extra parameters win over the arguments, so "over" replaces "ad_vase".
    // Levels are padded to five digits: 7 becomes 00007, while 123456 is longer and stays whole.
    // The dimension's index 13 does not show up in the property call.
    EXPECT_EQ(calls->calls,
              (std::vector<std::string>{"event FacebookUser", "event FacebookUser action= label=x",
                                        "event AdSeen action=over label= source=AdMob",
                                        "event Progress kind=LevelAchieved level=00007 score=120",
                                        "event Progress kind=LevelStarted level=123456",
                                        "event Sink currency=gems itemId=boost.x amount=15",
                                        "event Source currency=gems itemId=genie amount=2.5",
                                        "prop app_version=1.0.27"}));
}

} // namespace
