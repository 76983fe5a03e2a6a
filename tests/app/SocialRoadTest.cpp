/*
 * Walks a player through the social login, the friends' list and a build past a friend's marker,
 * and checks the road from the trace it leaves. The first test plays it live through Player, whose
 * gestures also become the demo script when a recording asks for one. The second replays the
 * shipped script twice in separate processes. Both hand their traces to ExpectTheSocialRoad, so
 * the live road and the shipped demo are held to the same events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Tower.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UIControls.h"
#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"
#include "tests/support/TempDir.h"
#include "ui/LeaderboardScroll.h"
#include "ui/RankingHUD.h"
#include "ui/ScoreList.h"

namespace {

using road::Goal;

// WriteDemoScript puts this above the recorded gestures, so each line starts with # to stand apart
// from the commands.
const char* kScriptHeader =
    "# After the first game: the local social account (assets/demo/social/social.json, three\n"
    "# friends) logged in from the Friends page of the settings, the friends' list with the\n"
    "# player's own row, then a round whose builds pass a friend's marker on the tower.\n"
    "# It plays on the saves the first game leaves, with seed 1 at 60 frames a second:\n"
    "#   scripts/play --input assets/demo/social.txt\n";

// Looked up afresh before each tap, since the pages open and close between them; null when no
// active button has the name, which the test uses to tell whether a page is open.
engine::Button* ShownButton(const std::string& name) {
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(false))
        if (button->gameObject()->name() == name && button->gameObject()->activeInHierarchy())
            return button;
    return nullptr;
}

void ExpectTheSocialRoad(const TraceLines& trace) {
    const std::vector<std::string> login = trace.Of("SocialLogin");
    // A fatal check, because front() on an empty list is undefined; the rows below are guarded the
    // same way.
    ASSERT_FALSE(login.empty());
    EXPECT_NE(login.front().find(R"("result":"ok")"), std::string::npos);
    // The player's own row and the three friends.
    const std::vector<std::string> rows = trace.Of("LeaderboardRows");
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows.front().find(R"("count":4)"), std::string::npos);
    // The build passes a friend's marker (35, 37 or 90): which one depends on how high the first
    // game's saves left the tower.
    const std::vector<std::string> passed = trace.Of("FriendPassed");
    // With no FriendPassed line at all any_of is false, so this also fails when no friend was
    // passed.
    EXPECT_TRUE(std::any_of(passed.begin(), passed.end(), [](const std::string& line) {
        return line.find(R"("height":35)") != std::string::npos ||
               line.find(R"("height":37)") != std::string::npos ||
               line.find(R"("height":90)") != std::string::npos;
    }));
}

} // namespace

TEST(SocialRoadTest, ALoginFromTheFriendsPageThenABuildPastAFriendsMarker) {
    TempDir data{"social"};
    // Plays the first game's demo in a process of its own and then copies the social demo's files
    // over its saves. The macro is needed because a fatal failure inside the helper would
    // otherwise not stop this test.
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("social", data.path));
    const std::string tracePath = data.File("trace.jsonl");
    {
        Game game(data.path, tracePath);
        Player player(game);
        ASSERT_TRUE(road::StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20))
            << "stopped in " << StateName();
        road::SettleInTheMenu(player, 60 * 4);

        engine::Button* settings = ShownButton("Settings");
        ASSERT_NE(settings, nullptr);
        // The tap is followed by 92 frames, the wait of 90 and the two that Play adds, to let the
        // page open before the next lookup.
        player.Tap(settings->gameObject(), 90);
        engine::Button* friends = ShownButton("SocialButton");
        ASSERT_NE(friends, nullptr) << "the settings page is open";
        player.Tap(friends->gameObject(), 90);
        engine::Button* login = ShownButton("SOCIAL_LOGIN_BTN");
        ASSERT_NE(login, nullptr) << "the friends page is open";
        player.Tap(login->gameObject(), 60 * 3);
        // The logout button on show is the sign that the login went through.
        EXPECT_NE(ShownButton("SOCIAL_LOGOUT_BTN"), nullptr);

        // The five rows, the player's own among them, and the list resting on it.
        auto* list = engine::FindObjectOfType<ScoreList>(false);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->allScoresList.size(), 4u);
        auto* scroll = engine::FindObjectOfType<LeaderboardScroll>(false);
        ASSERT_NE(scroll, nullptr);
        game.Step(60 * 2);
        ASSERT_TRUE(scroll->nearSlot);
        const auto* centred = scroll->nearSlot->GetComponent<ScoreListItem>();
        ASSERT_NE(centred, nullptr);
        ASSERT_TRUE(centred->playableScore());
        EXPECT_TRUE(centred->playableScore()->self);

        // The empty line at 90 adds nothing to the script and only lengthens the wait. Played at
        // frame 1000, the keys fall on frames 1001 and 1061 and the game stops at frame 1092.
        player.Play({{0, "key escape"}, {60, "key escape"}, {90, ""}});
        auto* ranking = engine::FindObjectOfType<RankingHUD>(false);
        ASSERT_NE(ranking, nullptr);
        // Builds on the tower until it passes the lowest friend, whose prize holds the build's end.
        bool sawPrize = false;
        Goal goal = Goal::SecondRound;
        const bool done = road::PlayUntil(
            player, goal,
            [&] {
                // Remembers that the prize was shown, since it need not still be displaying once
                // the state is DefendState.
                sawPrize = sawPrize || (ranking->prize && ranking->prize->IsDisplaying());
                return sawPrize && StateName() == "DefendState";
            },
            60 * 10,
            [&player](const std::string& state) {
                if (state != "DefendState") return false;
                road::Defend(player);
                return true;
            });
        // A road that stopped early ends the test here, so it never overwrites the demo script
        // below.
        ASSERT_TRUE(done) << "stopped in " << StateName();
        game.Step(60);
        WriteDemoScript("social", kScriptHeader, player.script);
    }
    // Read only after the scope above, because the game's destructor is what closes the trace.
    ExpectTheSocialRoad(TraceLines(tracePath));
}

TEST(SocialRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("social");
    // ReplayDemoTwice returns fewer traces when the saves could not be prepared, and the indexing
    // below needs both.
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) ExpectTheSocialRoad(trace);
    // Whole lines are compared, with their frame and time, so an event that comes one frame later
    // in one run fails this even when the road is the same.
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}
