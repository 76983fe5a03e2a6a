#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "core/GameEventDispatcher.h"
#include "tests/support/TempDir.h"

namespace {

// A first game played headless into the build phase, scripted with taps or left to the
// automatic ticks; the height is the last floor the trace reports.
struct BuildRunFixture : ::testing::Test {
    TempDir data{"build-run"};

    int HeightAfterRun(const std::string& name, const std::string& script) {
        const std::string input = data.File(name + ".txt");
        std::ofstream(input) << script;
        CommandLine options;
        options.headless = true;
        options.frames = 1100;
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

TEST_F(BuildRunFixture, TappingBuildsHigherThanTheAutomaticTicksAlone) {
    // The tutorial genie's ready button, once it shows, leads into the build phase; both runs
    // press it.
    const std::string ready = "880 tap 270 110\n";
    std::string taps = ready;
    // From then on, a tap every five frames.
    for (int frame = 890; frame < 1100; frame += 5)
        taps += std::to_string(frame) + " tap 270 480\n";
    const int tapped = HeightAfterRun("taps", taps);
    const int untouched = HeightAfterRun("none", ready);
    EXPECT_GT(untouched, 0) << "the automatic ticks build on their own";
    EXPECT_GT(tapped, untouched);
}

} // namespace
