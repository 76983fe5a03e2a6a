/*
 * Checks which log calls get through at a given level, which engine channel they land on, and what
 * happens when a format does not fit its values. The fixture swaps the engine's debug sink for one
 * that collects lines, so a test compares whole sequences, order included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "services/Log.h"

using MarrowgateUtils::Log;
using Level = Log::LogLevel;

namespace {

struct Line {
    engine::LogType channel;
    std::string text;
    bool operator==(const Line&) const = default;
};

struct LogFixture : ::testing::Test {
    std::vector<Line> lines;
    engine::Debug::Sink previous;
    void SetUp() override {
        // The lambda holds a pointer to this fixture, so TearDown has to put the old sink back
        // before the fixture goes.
        previous = engine::Debug::SetSink([this](engine::LogType t, std::string_view m) {
            lines.push_back({t, std::string(m)});
        });
    }
    void TearDown() override {
        engine::Debug::SetSink(std::move(previous));
        // The level is shared by the whole process; left as a case set it, it would decide what
        // later tests log.
        Log::SetLevel(Log::initialLogLevel);
    }
    void WriteAll() {
        Log::e("e {0}", 1);
        Log::w("w {0}", 2);
        Log::i("i {0}", 3);
        Log::d("d {0}", 4);
        Log::t("t {0}", 5);
        Log::t(6.5f);
    }
};

} // namespace

TEST_F(LogFixture, EachLevelWritesWhatReachesItOnItsChannel) {
    using engine::LogType;
    struct Case {
        Level level;
        std::vector<Line> expected;
    };
    const Case cases[] = {
        {Level::NONE, {}},
        {Level::INFO, {{LogType::Error, "e 1"}, {LogType::Warning, "w 2"}, {LogType::Log, "i 3"}}},
        {Level::TRACE,
         {{LogType::Error, "e 1"},
          {LogType::Warning, "w 2"},
          {LogType::Log, "i 3"},
          {LogType::Log, "d 4"},
          {LogType::Warning, "t 5"},
          {LogType::Warning, "6.5"}}},
    };
    for (const Case& c : cases) {
        lines.clear();
        Log::SetLevel(c.level);
        WriteAll();
        EXPECT_EQ(lines, c.expected) << static_cast<int>(c.level);
    }
}

TEST_F(LogFixture, AFormatThatDoesNotFitItsValuesIsReportedAtAnyLevelAndNeverFails) {
    Log::SetLevel(Level::NONE);
    Log::d("missing {1}", 1);
    ASSERT_EQ(lines.size(), 1u); // the formatting warning, even though nothing is written
    EXPECT_EQ(lines[0].channel, engine::LogType::Warning);
    lines.clear();
    Log::SetLevel(Level::INFO);
    Log::i("broken {0", 1);
    ASSERT_FALSE(lines.empty());
    // The unformatted text comes last, after whatever was reported about the broken format, hence
    // back() and not the first line.
    EXPECT_EQ(lines.back().text, "broken {0");
}
