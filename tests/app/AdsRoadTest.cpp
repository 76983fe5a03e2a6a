#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <string>
#include <vector>

#include "economy/WatchAdVase.h"
#include "engine/GameObject.h"
#include "monetisation/AdsManager.h"
#include "platform/MobileAds.h"

namespace {

const char* kAdsHeader =
    "# The ad jar in the main menu, as tests/app/AdsRoadTest plays it on the saves the first\n"
    "# game leaves: the player opens the ad jar, closes the desktop ad early (no reward, the jar\n"
    "# stays shut), opens the ad jar again once the next video has loaded and watches it to its\n"
    "# end, and the coins jar beside it opens for free. Seed 1, 60 frames a second:\n"
    "#   scripts/play --input assets/demo/ads.txt\n";

WatchAdVase* AdJar() { return engine::FindObjectOfType<WatchAdVase>(); }

// The desktop ad's close button while an ad is on screen.
engine::GameObject* AdCloseButton() {
    AdsManager* ads = AdsManager::Current();
    auto* live =
        ads != nullptr ? dynamic_cast<GoogleMobileAdsProvider*>(ads->fallbackProvider()) : nullptr;
    auto* desktop =
        live != nullptr ? dynamic_cast<platform::DesktopMobileAds*>(&live->sdk()) : nullptr;
    engine::GameObject* screen = desktop != nullptr ? desktop->screen() : nullptr;
    if (screen == nullptr) return nullptr;
    for (engine::Transform* child : screen->transform()->children())
        if (child->gameObject()->name() == platform::DesktopMobileAds::CLOSE_BUTTON_NAME)
            return child->gameObject();
    return nullptr;
}

template <class F>
bool StepUntil(Game& game, F done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) game.Step();
    return done();
}

// What the ads demo must show: a video closed early grants nothing, a video watched to its end
// opens the coins jar.
void ExpectTheAdsRoad(const TraceLines& trace) {
    const std::vector<std::string> shown = trace.Of("AdShown");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(
        shown[0],
        R"("event":"AdShown","kind":"RewardVideo","provider":"AdMob","placement":"ad_vase"})");
    EXPECT_EQ(trace.Of("AdReward"),
              (std::vector<std::string>{R"("event":"AdReward","earned":false})",
                                        R"("event":"AdReward","earned":true})"}));
    const std::vector<std::string> events = trace.Of("AnalyticsEvent");
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         R"("event":"AnalyticsEvent","name":"AdSeen_RewardedVase"})"),
              2);
    const std::vector<std::string> route = trace.Route();
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route[1], "ContinueState");
    EXPECT_EQ(route.back(), "VaseOpenedState") << "the watched video opens the coins jar";
    ASSERT_FALSE(trace.Of("JarOpened").empty());
    EXPECT_NE(trace.Of("JarOpened").back().find(R"("jar":"CoinsVase")"), std::string::npos);
}

TEST(AdsRoadTest, AnAdClosedEarlyGrantsNothingAndOneWatchedToItsEndOpensTheJar) {
    TempDir data{"ads"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("ads", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(StepUntil(
            game, [] { return StateName() == "ContinueState" && AdJar(); }, 60 * 30))
            << "no ad jar in " << StateName();
        road::SettleInTheMenu(player, 60 * 5); // the shelf settles, the promotions closed
        player.Tap(AdJar()->gameObject());
        ASSERT_NE(AdCloseButton(), nullptr) << "the desktop ad is on screen";
        game.Step(60); // a second of the video, then the close button
        player.Tap(AdCloseButton());
        EXPECT_EQ(AdCloseButton(), nullptr);
        EXPECT_EQ(StateName(), "ContinueState");

        // The next video loads and the ad jar comes back; this time it is watched to the end.
        ASSERT_TRUE(StepUntil(
            game, [] { return AdJar() != nullptr; }, 60 * 10));
        game.Step(60 * 2);
        player.Tap(AdJar()->gameObject());
        ASSERT_NE(AdCloseButton(), nullptr);
        // A tap on the ad itself while it plays takes nothing from the game beneath (and keeps
        // the script, which a headless run plays to its end, going until the video is over).
        game.Step(60 * 4);
        player.Tap({270, 480}, 1);
        EXPECT_NE(AdCloseButton(), nullptr) << "the video still plays";
        ASSERT_TRUE(StepUntil(
            game, [] { return StateName() == "VaseOpenedState"; }, 60 * 10));
        game.Step(60);
        WriteDemoScript("ads", kAdsHeader, player.script);
    }
    ExpectTheAdsRoad(TraceLines(tracePath));
}

TEST(AdsRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("ads");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheAdsRoad(trace);
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}

} // namespace
