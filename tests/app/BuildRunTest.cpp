#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "core/GameEventDispatcher.h"
#include "tests/support/TempDir.h"

namespace {

// Into the build phase's first moments.
constexpr int RUN_FRAMES = 2060;

// A first game played headless through the tutorial into the build phase, scripted with taps
// or left to the automatic ticks; the height is the last floor the trace reports.
struct BuildRunFixture : ::testing::Test {
    TempDir data{"build-run"};

    int HeightAfterRun(const std::string& name, const std::string& script) {
        const std::string input = data.File(name + ".txt");
        std::ofstream(input) << script;
        CommandLine options;
        options.headless = true;
        options.frames = RUN_FRAMES;
        options.seed = 1;
        options.dataDir = data.File(name);
        options.inputPath = input;
        options.tracePath = data.File(name + ".jsonl");
        EXPECT_EQ(RunGame(options), 0);
        GameEventDispatcher::ClearAll();
        int height = -1;
        std::ifstream trace(options.tracePath);
        for (std::string line; std::getline(trace, line);) {
            if (line.find("\"FloorBuilt\"") == std::string::npos) continue;
            const size_t at = line.find("\"height\":") + 9;
            height = std::stoi(line.substr(at));
        }
        return height;
    }
};

// The tutorial's road for this seed, as a player plays it: swipes from the first avatar in a
// fan over the sky until the jar's bird falls, a tap on the genie's jar, one on each of its three
// avatar clouds, then the genie's ready button into the build phase.
std::string TutorialRoad() {
    constexpr int AVATAR_X = 248, AVATAR_Y = 626, REACH = 300;
    constexpr std::array<int, 9> ANGLES{60, 75, 90, 105, 120, 45, 135, 30, 150};
    std::string script;
    size_t i = 0;
    for (int frame = 760; frame < 990; frame += 15, ++i) {
        const double a = ANGLES[i % ANGLES.size()] * std::numbers::pi / 180;
        const int x = AVATAR_X + static_cast<int>(REACH * std::cos(a));
        const int y = AVATAR_Y + static_cast<int>(REACH * std::sin(a));
        script += std::to_string(frame) + " down " + std::to_string(AVATAR_X) + " " +
                  std::to_string(AVATAR_Y) + "\n";
        script += std::to_string(frame + 2) + " move " + std::to_string((AVATAR_X + x) / 2) + " " +
                  std::to_string((AVATAR_Y + y) / 2) + "\n";
        script +=
            std::to_string(frame + 4) + " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    script += "1400 tap 270 635\n1600 tap 115 650\n1640 tap 87 740\n1680 tap 115 860\n";
    return script + "1850 tap 270 110\n";
}

TEST_F(BuildRunFixture, TappingBuildsHigherThanTheAutomaticTicksAlone) {
    const std::string road = TutorialRoad();
    std::string taps = road;
    // From the build phase on, a tap every five frames.
    for (int frame = 1860; frame < RUN_FRAMES; frame += 5)
        taps += std::to_string(frame) + " tap 270 480\n";
    const int tapped = HeightAfterRun("taps", taps);
    const int untouched = HeightAfterRun("none", road);
    EXPECT_GT(untouched, 0) << "the automatic ticks build on their own";
    // A builder's turn is shorter than the gap between automatic ticks, so taps fit further
    // turns between them: clearly higher, not a floor or two.
    EXPECT_GE(tapped, untouched + untouched / 2)
        << "tapped " << tapped << ", untouched " << untouched;
}

} // namespace
