/*
 * Plays a round on the saves prepared under the name "extras": the sound is switched off first,
 * then builds follow until a power-up cloud has been tapped. The first test reacts to the live
 * game and hands the input gathered in the player's script to WriteDemoScript. The second replays
 * the demo of the same name twice, and both put their traces through ExpectTheExtras, so the live
 * road and the demo are held to the same rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/BuildCloud.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UIControls.h"
#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"
#include "tests/support/TempDir.h"
#include "ui/SoundButton.h"

namespace {

using road::Goal;

const char* kScriptHeader =
    "# After the first game: the sound switched off on the settings page, then a round from the\n"
    "# menu's jar whose builds collect coins and gems over the tower, building on until a "
    "power-up\n"
    "# cloud has come and been tapped.\n"
    "# It plays on the saves the first game leaves, with seed 1 at 60 frames a second:\n"
    "#   scripts/play --input assets/demo/extras.txt\n";

// The button of that name that is on screen, or none.
engine::Button* ShownButton(const std::string& name) {
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(false))
        if (button->gameObject()->name() == name && button->gameObject()->activeInHierarchy())
            return button;
    return nullptr;
}

// The power-up cloud while it can still be tapped.
BuildCloud* TappableCloud() {
    BuildCloud* cloud = BuildCloud::instance;
    // A cloud that is still building, or whose collider is missing or disabled, counts as none, so
    // the caller simply looks again on a later call.
    if (cloud == nullptr || cloud->building) return nullptr;
    auto* collider = cloud->GetComponent<engine::Collider>();
    return collider != nullptr && collider->enabled() ? cloud : nullptr;
}

// An ASSERT here returns only from this helper; each one guards the front() call after it against
// an empty list.
void ExpectTheExtras(const TraceLines& trace) {
    const std::vector<std::string> setting = trace.Of("SettingChanged");
    ASSERT_FALSE(setting.empty());
    // Only the first change counts, so another setting changed before the sound would fail this.
    EXPECT_NE(setting.front().find(R"("name":"soundEnabled","value":false)"), std::string::npos);
    EXPECT_FALSE(trace.Of("PickupCollected").empty());
    const std::vector<std::string> powerUps = trace.Of("PowerUp");
    ASSERT_FALSE(powerUps.empty()) << "no power-up cloud was tapped";
    EXPECT_NE(powerUps.front().find(R"("started":true)"), std::string::npos);
    const std::vector<std::string> route = trace.Route();
    EXPECT_NE(std::find(route.begin(), route.end(), "BuildState"), route.end());
}

} // namespace

TEST(ExtrasRoadTest, TheSoundSwitchedOffThenBuildsThatCollectPickups) {
    TempDir data{"extras"};
    // A fatal failure inside the helper ends only the helper; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("extras", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        // The inner scope destroys the player and the game before the trace file is read below.
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(road::StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20))
            << "stopped in " << StateName();
        road::SettleInTheMenu(player, 60 * 4);

        engine::Button* settings = ShownButton("Settings");
        ASSERT_NE(settings, nullptr);
        player.Tap(settings->gameObject(), 90);
        auto* sound = engine::FindObjectOfType<SoundButton>(false);
        ASSERT_NE(sound, nullptr) << "the settings page is open";
        player.Tap(sound->gameObject(), 30);
        // The toggle is on when the sound is off: the same tap must trace soundEnabled as false.
        EXPECT_TRUE(sound->toggle->isOn());
        player.Play({{0, "key escape"}, {90, ""}});

        Goal goal = Goal::SecondRound;
        // Three builds, whose pickups the crew collects, and the fight after them; a power-up
        // cloud that comes is tapped. Whether one comes in time within a build is the dice's, so
        // the road builds on until one has been tapped.
        int builds = 0;
        // Remembers the last look, so a build counts once, on entry: build, build, defend, build
        // makes two.
        bool building = false;
        bool tapped = false;
        const bool done = road::PlayUntil(
            player, goal,
            [&] {
                const bool now = StateName() == "BuildState";
                if (now && !building) ++builds;
                building = now;
                return builds >= 3 && tapped && StateName() == "DefendState";
            },
            60 * 10,
            [&player, &tapped](const std::string& state) {
                if (state == "DefendState") {
                    road::Defend(player);
                    return true;
                }
                if (state == "BuildState") {
                    if (BuildCloud* cloud = TappableCloud()) {
                        player.Tap(cloud->gameObject(), 2);
                        // Notes only that the tap was played; the trace check confirms that the
                        // power-up started.
                        tapped = true;
                        return true;
                    }
                }
                return false;
            });
        // A road that stopped short ends the test here, before the demo script is written.
        ASSERT_TRUE(done) << "stopped in " << StateName();
        game.Step(60);
        WriteDemoScript("extras", kScriptHeader, player.script);
    }
    ExpectTheExtras(TraceLines(tracePath));
}

TEST(ExtrasRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("extras");
    // Guards the two indexed reads below.
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheExtras(trace);
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}
