/*
 * Checks which custom dimensions Telemetry sends and when, with a recording hub in place of the
 * real analytics. Seconds steps the engine so that game time passes, and each ten seconds of it
 * add one pass of entries to the hub's list; SendPass produces a pass at once, without the clock.
 * The traffic source is held by the shared Services instance, so it is set before a pass, and
 * TearDown destroys that instance to keep it from the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "monetisation/Analytics.h"
#include "monetisation/Telemetry.h"
#include "services/Services.h"

namespace {

using namespace MarrowgateUtils;
constexpr float kDt = 1.0f / 60.0f;

// The hub as the telemetry sees it: the dimensions it is sent, one "name=value" each.
struct DimensionLog final : IAnalytics {
    std::vector<std::string> sent;
    int callbacks = 0;
    void EnterScreen(const std::string&, const std::string&) override {}
    void LevelStarted(int32_t) override {}
    void LevelAchieved(int32_t, int32_t, bool) override {}
    void LevelFailed(int32_t, int32_t) override {}
    void SendEvent(const std::string&, const std::string&, const std::string&, int64_t) override {}
    void SendEvent(const std::string&, const std::string&, const std::string&, int64_t,
                   const ExtraParams&) override {}
    void SetLeftHanded(bool) override {}
    void SendQualityEvent(const std::string&) override {}
    void SendCustomDimension(int32_t id, const std::string& name,
                             const std::string& value) override {
        sent.push_back(std::to_string(id) + ":" + name + "=" + value);
    }
    void SetCustomDimensionCallback(CustomDimensionCallback) override { ++callbacks; }
    void DisableTracking() override {}
    void EnableTracking() override {}
};

struct TelemetryFixture : testing::Test {
    engine::Engine engine;
    DimensionLog hub;
    void TearDown() override {
        engine.Shutdown();
        Services::DestroyInstance();
        engine::Time::SetTimeScale(1);
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, as the float division may fall just short:
        // 9.9 seconds give 594 steps and 0.2 seconds give 12.
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) engine.Step(kDt);
    }
};

TEST_F(TelemetryFixture, EveryTenSecondsOfGameTimeOnePassOfDimensions) {
    Services::GetInstance().SetTrafficSource("FacebookDeepLink: https://fb.me/abcdefghijk");
    Telemetry telemetry(&hub);
    EXPECT_EQ(hub.callbacks, 2); // the base's and its own
    Seconds(9.9f);
    EXPECT_TRUE(hub.sent.empty());
    Seconds(0.2f);
    // The source arrives cut off before the slashes of its link. The comparison also fixes the
    // order of the entries.
    const std::vector<std::string> pass{
        "3:traffic_source=FacebookDeepLink: https:", "8:facebook_user=True", "2:ActivitiesUsed=0",
        "12:notification_status=False", "13:app_version=1.0.27"};
    EXPECT_EQ(hub.sent, pass);

    // A paused game's clock stands still, and so do the passes.
    hub.sent.clear();
    engine::Time::SetTimeScale(0);
    // Thirty seconds would bring three passes if the clock were running.
    Seconds(30);
    EXPECT_TRUE(hub.sent.empty());
    engine::Time::SetTimeScale(1);
    // The 0.1 seconds left over from before the pause still count. With 10.1 more that is past ten
    // but well short of twenty, so exactly one pass is due.
    Seconds(10.1f);
    EXPECT_EQ(hub.sent.size(), pass.size());
}

TEST_F(TelemetryFixture, TheTrafficSourceDecidesTheSocialNetworkFlag) {
    struct Case {
        const char* source;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{"AppleSearchAds", {"3:traffic_source=AppleSearchAds", "8:facebook_user=False"}},
          Case{"", {"8:facebook_user=False"}}}) {
        hub.sent.clear();
        Services::GetInstance().SetTrafficSource(c.source);
        Telemetry::SendPass(&hub);
        // Keeps the range compared below inside the list. Only the start of the pass is compared,
        // and with an empty source the flag comes first because no traffic_source entry is sent.
        ASSERT_GE(hub.sent.size(), c.expected.size());
        EXPECT_EQ(std::vector<std::string>(hub.sent.begin(), hub.sent.begin() + c.expected.size()),
                  c.expected)
            << c.source;
    }
}

} // namespace
