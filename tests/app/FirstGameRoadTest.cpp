#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarCloud.h"
#include "avatars/AvatarDefend.h"
#include "avatars/AvatarSlot.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/Scenes.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverScreen.h"
#include "core/GamePlayStats.h"
#include "core/Tower.h"
#include "defend/BirdLife.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendState.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/CoinsVase.h"
#include "economy/DailyGiftController.h"
#include "economy/DailyGiftScreen.h"
#include "economy/DroppingVase.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/HeightVase.h"
#include "economy/RewardRevealVase.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockGemInBird.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "economy/Vase.h"
#include "economy/Vases.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Pointer.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"
#include "monetisation/IStore.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/TimeKeeper.h"
#include "tests/support/TempDir.h"
#include "ui/OverlayScreen.h"
#include "ui/ScreenCanvas.h"

namespace {

namespace fs = std::filesystem;
using MarrowgateUtils::Services;

using road::Goal;
using road::PlayUntil;

// The first game's road up to the main menu, as a trace shows it.
void ExpectTheFirstGame(const TraceLines& trace) {
    const std::vector<std::string> route = trace.Route();
    const std::vector<std::string> tutorial{"IntroState",          "TutorialAnimationState",
                                            "TutorialDefendState", "TutorialGenieState",
                                            "BuildState",          "GenieState"};
    ASSERT_GE(route.size(), tutorial.size());
    EXPECT_EQ(std::vector<std::string>(route.begin(), route.begin() + 6), tutorial);
    // With one avatar from the start fusion is open at once: the first genie's prize leads to
    // the menu, where the fusion button unlocks and the player enters fusion before any fight.
    const size_t firstMenu = IndexOf(route, "ContinueState");
    EXPECT_LT(firstMenu, IndexOf(route, "DefendState")) << "fusion's introduction comes first";
    EXPECT_EQ(trace.Of("FusionUnlocked").size(), 1u);
    // Defend phases with birds shot down, then the lost run and its countdown to the menu.
    EXPECT_GE(Count(route, "DefendState"), 2u);
    EXPECT_GE(trace.Of("BirdKilled").size(), 3u);
    const size_t over = IndexOf(route, "GameOverState");
    ASSERT_LT(over, route.size()) << "the run was lost";
    EXPECT_TRUE(trace.Has("Defeat"));
    EXPECT_EQ(trace.Of("GameOverCountdown").back(), R"("event":"GameOverCountdown","count":0})");
    const size_t menu = IndexOf(route, "ContinueState", over);
    ASSERT_LT(menu, route.size()) << "the countdown ends in the main menu";
    // A run of twenty floors earns a reward jar: it appears before the menu.
    if (menu == over + 2)
        EXPECT_EQ(route[over + 1], "RewardAppearState");
    else
        EXPECT_EQ(menu, over + 1);
    // The first gem is reached in a build, its bird shot down and its avatar unlocked before
    // the run ends.
    EXPECT_TRUE(trace.Has("UnlockGemReleased"));
    EXPECT_LT(IndexOf(route, "UnlockState"), over);
    ASSERT_FALSE(trace.Of("AvatarUnlocked").empty());
    EXPECT_EQ(trace.Of("AvatarUnlocked").front(),
              R"("event":"AvatarUnlocked","avatar":"beetle","copies":1})");
}

const char* kScriptHeader =
    "# The first game of a new player, as tests/app/FirstGameRoadTest plays it: the intro, the\n"
    "# tutorial's jar shot down, the genie's jar and its clouds, the first build, defend phases\n"
    "# with birds shot down, the first gem's bird shot and its avatar unlocked, a lost run, the\n"
    "# game-over countdown, the reward jar, the main menu while the jar's timer runs out (five\n"
    "# minutes), and the second round the free jar starts. It plays the same road from a fresh\n"
    "# data folder with seed 1 at 60 frames a second:\n"
    "#   scripts/play --input assets/demo/first-game.txt\n";

// A fresh data folder plays the whole road with a scripted player: the tutorial, the first
// build, defend phases, a lost run through its countdown (and reward jar) to the main menu;
// then a second round from the menu's coins jar; then a restart that finds the menu with what
// was won.
TEST(FirstGameRoadTest, AFreshGameToTheMenuThenASecondRoundAndARestartThatKeepsWhatWasWon) {
    TempDir data{"first-game"};
    const std::string tracePath = data.File("trace.jsonl");
    int32_t coins = 0, gems = 0, best = 0, unlocked = 0;
    MarrowgateUtils::TimeKeeper::TimePoint quitAt;
    {
        Game game(data.path, tracePath);
        Player player(game);
        Goal goal = Goal::FirstUnlock;
        const bool reached = PlayUntil(
            player, goal, [&] { return goal == Goal::SecondRound; }, 60 * 8);
        ASSERT_TRUE(reached) << "stopped in " << StateName();
        // The menu settles: its genie, its shelf and its jars.
        game.Step(60 * 4);

        MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
        // The menu's jar waits out the lost run's timer (five minutes), then opens for free.
        const int32_t before = store.GetVCCount("coins");
        ASSERT_LT(before, 10000) << "a new player can't pay the jar at once";
        const bool played = PlayUntil(
            player, goal, [] { return StateName() == "DefendState"; }, 60 * 6);
        ASSERT_TRUE(played) << StateName();
        EXPECT_EQ(store.GetVCCount("coins"), before) << "the jar was free";
        game.Step(60 * 2);
        WriteDemoScript("first-game", kScriptHeader, player.script);
        coins = store.GetVCCount("coins");
        gems = store.GetVCCount("gems");
        best = GamePlayStats::Instance()->BestScore();
        unlocked = UnlockManager::GetUnlockedAvatarsCount();
        quitAt = MarrowgateUtils::TimeKeeper::Now();
        EXPECT_GT(best, 0);
    }
    const TraceLines first(tracePath);
    ExpectTheFirstGame(first);
    const std::vector<std::string> route = first.Route();
    const size_t menu = IndexOf(route, "ContinueState", IndexOf(route, "GameOverState"));
    ASSERT_LT(menu + 2, route.size());
    EXPECT_EQ(route[menu + 1], "VaseOpenedState") << "the second round starts at the menu's jar";
    EXPECT_EQ(route.back(), "DefendState");
    ASSERT_FALSE(first.Of("JarOpened").empty());
    EXPECT_NE(first.Of("JarOpened").back().find(R"("jar":"CoinsVase")"), std::string::npos);

    // A restart on the same data folder: the main menu, with the coins, gems, avatars and best
    // score the last run left.
    const std::string againPath = data.File("again.jsonl");
    {
        Game game(data.path, againPath, quitAt + std::chrono::minutes(1));
        ASSERT_TRUE(road::StepUntil(
            game, [] { return StateName() == "ContinueState"; }, 20))
            << "stopped in " << StateName();
        game.Step(60);
        MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
        EXPECT_EQ(store.GetVCCount("coins"), coins);
        EXPECT_EQ(store.GetVCCount("gems"), gems);
        EXPECT_EQ(GamePlayStats::Instance()->BestScore(), best);
        EXPECT_EQ(UnlockManager::GetUnlockedAvatarsCount(), unlocked);
    }
    EXPECT_EQ(TraceLines(againPath).Route(),
              (std::vector<std::string>{"IntroState", "ContinueState"}));
}

// The shipped demo is that road's script: the game plays it headless from a fresh data folder
// to the same states, and twice to the same trace.
TEST(FirstGameRoadTest, TheShippedDemoPlaysTheSameRoadTwice) {
    const std::vector<TraceLines> traces = ReplayDemoTwice("first-game");
    ASSERT_EQ(traces.size(), 2u);
    for (const TraceLines& trace : traces) {
        ExpectTheFirstGame(trace);
        const std::vector<std::string> route = trace.Route();
        const size_t menu = IndexOf(route, "ContinueState", IndexOf(route, "GameOverState"));
        ASSERT_LT(menu + 2, route.size()) << "the demo goes on from the main menu";
        EXPECT_EQ(route[menu + 1], "VaseOpenedState");
        EXPECT_EQ(route.back(), "DefendState") << "the demo ends in the second round's fight";
    }
    EXPECT_EQ(traces[0].lines, traces[1].lines);
}

// The shipped demo's first minute, as a player meets the game: the content leaves the log no
// warning it could have prevented (a layer it never declared, a trigger its animator lacks, two
// controllers where the scene needs one).
TEST(FirstGameRoadTest, TheShippedDemosFirstMinuteLogsNoWarning) {
    TempDir data("first-minute");
    std::vector<std::string> warnings;
    engine::Debug::Sink previous =
        engine::Debug::SetSink([&warnings](engine::LogType type, std::string_view message) {
            // The ad manager names each ad provider it sets up as a warning, by its own rule.
            if (type == engine::LogType::Warning && !message.starts_with("//// setting: "))
                warnings.emplace_back(message);
        });
    {
        Game game(data.path, "");
        std::ifstream in(DemoScript("first-game"));
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::string error;
        std::optional<engine::InputScript> script = engine::InputScript::Parse(text, error);
        ASSERT_TRUE(script.has_value()) << error;
        game.engine.SetInputSource(&*script);
        game.Step(60 * 60);
    }
    engine::Debug::SetSink(std::move(previous));
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

// What a restart must find of the game: the wallet, the best and saved heights and the crew.
struct Kept {
    int32_t coins = 0, gems = 0, best = 0, height = 0, unlocked = 0;
    bool operator==(const Kept&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << "coins " << k.coins << ", gems " << k.gems << ", best " << k.best << ", height "
               << k.height << ", unlocked " << k.unlocked;
}
Kept KeptNow() {
    MarrowgateUtils::IStore& store = *Services::GetInstance().GetStore();
    return {store.GetVCCount("coins"), store.GetVCCount("gems"),
            GamePlayStats::Instance()->BestScore(), GamePlayStats::Instance()->Height(),
            UnlockManager::GetUnlockedAvatarsCount()};
}

// The game binary played with `script` until the script kills it; true when it died that way.
bool PlayUntilKilled(const fs::path& data, const std::string& script) {
    const std::string scriptPath = (data / "killed.txt").string();
    std::ofstream(scriptPath) << script;
    const std::optional<int> status = RunGameBinary(
        {"--headless", "--seed", "1", "--input", scriptPath, "--data-dir", data.string()});
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}

// The game killed at a few moments of the first game's road (building, fighting, counting down
// after the lost run, waiting in the menu) starts again with what it had at its last change of
// state before the kill: every change of state is saved, and so is the day's gift as it is claimed.
TEST(FirstGameRoadTest, AGameKilledOnTheRoadRestartsWithWhatItsLastChangeOfStateHad) {
    const std::string demo = std::string(GAME_SOURCE_DIR) + "/assets/demo/first-game.txt";
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Load(demo, error);
    ASSERT_TRUE(script) << error;

    // The road in this process, with what the game held at each change of state.
    struct Change {
        int64_t frame;
        std::string to;
        Kept kept;
    };
    std::vector<Change> changes;
    {
        TempDir data{"killed-road"};
        Game game(data.path, "");
        game.engine.SetInputSource(&*script);
        // The manager the handler was added under: a scene reload (fusion's introduction) makes a
        // new one and clears the bus.
        const GameManager* listening = nullptr;
        int32_t gifts = 0;
        while (engine::Time::frameCount() < script->lastFrame()) {
            game.Step();
            // The day's gift is saved as it is claimed, between changes of state.
            if (DailyGiftController* gift = DailyGiftController::Instance();
                gift != nullptr && gift->memento != nullptr &&
                gift->memento->rewardsGiven > gifts) {
                gifts = gift->memento->rewardsGiven;
                changes.push_back({engine::Time::frameCount(), "DailyGiftClaimed", KeptNow()});
            }
            if (listening == GameManager::Instance() || GameManager::Instance() == nullptr)
                continue;
            GameEventDispatcher::OnStateChanged.AddListener([&](GameState*, GameState* to) {
                changes.push_back({engine::Time::frameCount(), std::string(to->Name()), KeptNow()});
            });
            listening = GameManager::Instance();
        }
    }
    // A kill a while into the first state of each name.
    const std::vector<std::pair<std::string, int64_t>> kills{
        {"BuildState", 150}, {"DefendState", 600}, {"GameOverState", 200}, {"ContinueState", 900}};
    std::string lines;
    {
        std::ifstream in(demo);
        for (std::string line; std::getline(in, line);) lines += line + "\n";
    }
    for (const auto& [state, after] : kills) {
        SCOPED_TRACE("killed " + std::to_string(after) + " frames into " + state);
        auto entered = std::find_if(changes.begin(), changes.end(),
                                    [&](const Change& c) { return c.to == state; });
        ASSERT_NE(entered, changes.end());
        const int64_t killAt = entered->frame + after;
        const Change& last = *std::find_if(changes.rbegin(), changes.rend(),
                                           [&](const Change& c) { return c.frame <= killAt; });
        // The demo's lines up to that frame, then the kill.
        std::string killed;
        std::istringstream demoLines(lines);
        for (std::string line; std::getline(demoLines, line);) {
            int64_t frame = 0;
            if (std::istringstream(line) >> frame && frame > killAt) break;
            killed += line + "\n";
        }
        killed += std::to_string(killAt) + " kill\n";

        TempDir data{"killed-game"};
        ASSERT_TRUE(PlayUntilKilled(data.path, killed));
        // What the restart read, before its first state can change any of it.
        Game game(data.path, "");
        std::optional<Kept> loaded;
        GameEventDispatcher::OnLateProgressLoaded.AddListener([&] { loaded = KeptNow(); });
        for (int i = 0; i < 60 * 20 && !loaded; ++i) game.Step();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, last.kept)
            << "the last change of state was to " << last.to << " on frame " << last.frame;
    }
}

} // namespace
