/*
 * Hands argument lists straight to CommandLine::Parse and checks both outcomes: a filled result,
 * or a false one with the reason left in the caller's error string.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ParsesEveryOption) {
    std::string error;
    auto cl = CommandLine::Parse({"--headless", "--frames", "120", "--dt", "0.02", "--seed", "7",
                                  "--input", "in.txt", "--trace", "t.jsonl", "--screenshot",
                                  "s.png", "--data-dir", "/tmp/d", "--scene", "FlightDemo"},
                                 error);
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 120);
    EXPECT_FLOAT_EQ(*cl->dt, 0.02f);
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->inputPath, "in.txt");
    EXPECT_EQ(cl->tracePath, "t.jsonl");
    EXPECT_EQ(cl->screenshotPath, "s.png");
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_EQ(cl->scene, "FlightDemo");
}

TEST(CommandLine, FaultsAreOneLineMessages) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // A missing value and a bad one get different messages: "--frames" alone needs a value,
    // "--frames 0" a whole number. "nan" has its own row because it compares false with every
    // number, so a plain "dt <= 0" check would let it through.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--dt", "-1"}, "--dt needs seconds"},
        {{"--dt", "nan"}, "--dt needs seconds"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--input"}, "--input needs a value"},
        {{"--scene"}, "--scene needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a folder name"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier message can't satisfy a later one.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, error));
        // Matches a part, so the message may say more around it.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}
