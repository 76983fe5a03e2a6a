#include <gtest/gtest.h>

#include "tests/app/RoadPlayer.h"
#include "tests/app/ScriptedPlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Time.h"
#include "tests/support/TempDir.h"

// How long the first ordinary round lasts, in game seconds, for three kinds of player, each
// seed's round printed with the shortest, median and longest:
//   build/dev/bin/app_tests --gtest_filter='RoundLengthTest.*'

namespace {

namespace fs = std::filesystem;
using road::Goal;

// Who plays the round: the road player's own fight, a first-time player, or nobody shooting.
enum class Fighter { GoodPlayer, Newcomer, NonShooter };

const char* NameOf(Fighter fighter) {
    switch (fighter) {
    case Fighter::GoodPlayer:
        return "good player";
    case Fighter::Newcomer:
        return "newcomer";
    case Fighter::NonShooter:
        return "non-shooter";
    }
    return "";
}

struct Round {
    // From leaving the menu to game over, in game time (to the player's look, half a second).
    float seconds = 0;
    int kills = 0;
    int shots = 0;
    bool over = false;  // the round was played to game over
    std::string script; // the player's gestures, as an input script
};

// The saves a new player has after the first game, played once for the whole suite.
class RoundLengthTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        saves = new TempDir{"round-length"};
        PrepareDemoData("first-game", saves->path);
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(saves->path / "prefs.sqlite")) << "the first game left no saves";
    }
    static void TearDownTestSuite() {
        delete saves;
        saves = nullptr;
    }

    // The first ordinary round after the first game, started from the menu's jar, with the
    // game's chance seeded `seed` once its scene is up; played by `fighter` to game over, or
    // until it has lasted `enough` seconds.
    static Round Play(Fighter fighter, uint32_t seed,
                      float enough = std::numeric_limits<float>::infinity()) {
        TempDir data{"round-length-run"};
        fs::copy(saves->path, data.path,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const std::string tracePath = data.File("trace.jsonl");
        Round round;
        {
            Game game(data.path, tracePath);
            engine::Random::InitState(seed);
            Player player(game);
            EXPECT_TRUE(road::StepUntil(
                game, [] { return StateName() == "ContinueState"; }, 20));
            road::SettleInTheMenu(player, 240);
            road::Newcomer newcomer(seed);
            const std::function<bool(const std::string&)> own = [&](const std::string& state) {
                const bool fight = state == "DefendState" || state == "BossState";
                switch (fighter) {
                case Fighter::GoodPlayer:
                    if (!fight) return false;
                    road::Defend(player);
                    return true;
                case Fighter::Newcomer:
                    return newcomer.Move(player, state);
                case Fighter::NonShooter:
                    return false;
                }
                return false;
            };
            Goal goal = Goal::SecondRound;
            int64_t start = -1;
            const bool over = road::PlayUntil(
                player, goal,
                [&] {
                    const std::string state = StateName();
                    if (start < 0 && state != "ContinueState") start = engine::Time::frameCount();
                    if (start < 0) return false;
                    round.seconds =
                        static_cast<float>(engine::Time::frameCount() - start) * Game::kDt;
                    round.over = state == "GameOverState";
                    return round.over || round.seconds > enough;
                },
                60 * 20, own);
            EXPECT_TRUE(over) << NameOf(fighter) << " stopped in " << StateName();
            round.script = player.script;
        }
        const TraceLines trace(tracePath);
        round.kills = static_cast<int>(trace.Of("BirdKilled").size());
        round.shots = static_cast<int>(trace.Of("Shot").size());
        std::printf("%s, seed %u: %s%.0f s, %d shots, %d birds killed\n", NameOf(fighter), seed,
                    round.over ? "" : "still playing after ", round.seconds, round.shots,
                    round.kills);
        return round;
    }

    static TempDir* saves;
};
TempDir* RoundLengthTest::saves = nullptr;

// The seeds the rounds are played with: a few, for the rounds vary a lot with the birds' luck.
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5};

// The rounds' median length, after printing each fighter's shortest, median and longest.
float Median(Fighter fighter, std::vector<Round> rounds) {
    std::sort(rounds.begin(), rounds.end(),
              [](const Round& a, const Round& b) { return a.seconds < b.seconds; });
    const float median = rounds[rounds.size() / 2].seconds;
    std::printf("%s: shortest %.0f s, median %.0f s, longest %.0f s\n", NameOf(fighter),
                rounds.front().seconds, median, rounds.back().seconds);
    return median;
}

// A first-time player's round lies between a crew that never shoots and the road player's
// exact fight: their shots land often enough to matter and miss often enough to show. One round
// can go against the odds (a good player's crew carried off early), so the medians are compared.
// A good player's round is cut once it has outlasted the newcomer's median, which is all the
// comparison needs: those rounds take the longest to play.
TEST_F(RoundLengthTest, ANewcomersRoundOutlastsANonShootersAndFallsShortOfAGoodPlayers) {
    std::vector<Round> idle, newcomer;
    for (const uint32_t seed : kSeeds) {
        idle.push_back(Play(Fighter::NonShooter, seed));
        newcomer.push_back(Play(Fighter::Newcomer, seed));
        EXPECT_TRUE(idle.back().over && newcomer.back().over) << "seed " << seed;
        EXPECT_EQ(idle.back().kills, 0) << "seed " << seed;
        EXPECT_GT(newcomer.back().kills, 0) << "seed " << seed;
        EXPECT_LT(newcomer.back().kills, newcomer.back().shots)
            << "seed " << seed << ": every shot hit";
    }
    const float newcomerMedian = Median(Fighter::Newcomer, newcomer);
    EXPECT_LT(Median(Fighter::NonShooter, idle), newcomerMedian);
    int outlasted = 0;
    for (const uint32_t seed : kSeeds)
        outlasted += Play(Fighter::GoodPlayer, seed, newcomerMedian).seconds > newcomerMedian;
    std::printf("good player: %d of %zu rounds outlast the newcomer's median\n", outlasted,
                std::size(kSeeds));
    EXPECT_GT(outlasted, static_cast<int>(std::size(kSeeds) / 2));
}

// The newcomer's slips come from its seed alone: the same seed plays the same round, gesture
// for gesture, so a figure measured once can be measured again.
TEST_F(RoundLengthTest, TheSameSeedPlaysTheNewcomersRoundAgainGestureForGesture) {
    const Round first = Play(Fighter::Newcomer, 2);
    const Round again = Play(Fighter::Newcomer, 2);
    EXPECT_EQ(first.script, again.script);
    EXPECT_EQ(first.seconds, again.seconds);
    EXPECT_NE(first.script, Play(Fighter::Newcomer, 3).script) << "another seed, other slips";
}

} // namespace
