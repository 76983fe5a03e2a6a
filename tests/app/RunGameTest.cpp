/*
 * Runs the real game for three frames and checks the exit code that RunGame returns: 0 when the
 * run wrote what it was asked for, 1 when the trace or screenshot could not be written, 2 for a
 * scene name it does not know. The tests reach the game through the fixture's Run, and each gets a
 * data folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "core/GameEventDispatcher.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A short headless run of the real game into a private data folder.
struct RunGameFixture : ::testing::Test {
    TempDir data{"run-game"};

    int Run(const std::string& trace, const std::string& screenshot,
            const std::string& scene = "") {
        CommandLine options;
        options.scene = scene;
        options.headless = true;
        options.frames = 3;
        options.seed = 1;
        options.dataDir = data.path.string();
        options.tracePath = trace;
        options.screenshotPath = screenshot;
        return RunGame(options);
    }
    // Handlers are class-wide and all tests here share one process, so any left behind would still
    // be registered in the next test.
    void TearDown() override { GameEventDispatcher::ClearAll(); }
};

} // namespace

TEST_F(RunGameFixture, AWrittenTraceAndScreenshotAreASuccess) {
    const std::string trace = data.File("trace.jsonl");
    const std::string shot = data.File("shot.png");
    EXPECT_EQ(Run(trace, shot), 0);
    // An exit code of 0 alone would not show that anything reached the files.
    EXPECT_GT(fs::file_size(trace), 0u);
    EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(RunGameFixture, ATraceOrScreenshotThatCouldNotBeWrittenIsAFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Opening /dev/full succeeds but writing to it fails for lack of space, so this covers a
    // failed write, while the missing folder below covers a failed open.
    EXPECT_EQ(Run("/dev/full", ""), 1) << "the trace";
    EXPECT_EQ(Run("", "/dev/full"), 1) << "the screenshot";
    EXPECT_EQ(Run("", data.File("no/such/folder/shot.png")), 1) << "a screenshot nowhere";
}

TEST_F(RunGameFixture, ADeveloperSceneOpensByNameAndAnUnknownOneIsRefused) {
    EXPECT_EQ(Run("", data.File("flight.png"), "FlightDemo"), 0);
    EXPECT_GT(fs::file_size(data.File("flight.png")), 0u);
    EXPECT_EQ(Run("", "", "NoSuchScene"), 2);
}
