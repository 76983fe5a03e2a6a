/*
 * Checks how a text script of touches and keys is parsed, limited and replayed as engine input.
 * Parse and Load give a result that tests false on failure and fill an error string, so refusals
 * are checked by a part of the message. A parsed script is then either installed as an engine's
 * input source, where a probe component notes the Input state in each Update, or polled directly
 * by frame number. The engine gets a plain pointer to the script, which therefore has to stay
 * alive while frames run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/InputScript.h"
#include "tests/engine/TestSupport.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Writes what the input state looks like in each frame's Update.
class InputProbe : public Component {
public:
    // One entry per Update, so index 0 is frame 1. A frame without input adds an empty string,
    // which keeps index and frame in step.
    std::vector<std::string> seen;

protected:
    void Update() override {
        std::string s;
        for (const Touch& t : Input::touches()) {
            // Indexed by the phase's numeric value, so the order of the names must follow the
            // enum's.
            static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
            // Coordinates are cut to whole numbers, and only the x part of the delta is written: a
            // move from 100,200 to 130,210 reads "@130,210 d30".
            s += std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)] + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," +
                 std::to_string(static_cast<int>(t.position.y)) + " d" +
                 std::to_string(static_cast<int>(t.deltaPosition.x)) + " ";
        }
        // Three separate checks, since one frame can satisfy two: the frame of the press is both
        // down and held.
        if (Input::GetKeyDown(KeyCode::Escape)) s += "escape-down ";
        if (Input::GetKey(KeyCode::Escape)) s += "escape-held ";
        if (Input::GetKeyUp(KeyCode::Escape)) s += "escape-up ";
        seen.push_back(s);
    }
};

} // namespace

TEST(InputScript, AReplayedScriptGivesTouchPhasesAndKeysFrameByFrame) {
    std::string error;
    // Frame 2 has no line on purpose: the finger that is still down must read as stationary there.
    // A line without a finger number means finger 0.
    auto script = InputScript::Parse("# a swipe with a second finger joining\n"
                                     "1 down 100 200\n"
                                     "3 move 130 210   # drag\n"
                                     "3 down 400 50 1\n"
                                     "4 up 150 220\n"
                                     "4 up 400 50 1\n"
                                     "5 key escape\n",
                                     error);
    ASSERT_TRUE(script) << error;
    // The last line is for frame 5, but its key press is released one frame later, which makes 6
    // the last frame.
    EXPECT_EQ(script->lastFrame(), 6);

    // Declared after the script, so the engine is destroyed first and its source pointer stays
    // valid throughout.
    Engine engine;
    engine.SetInputSource(&*script);
    auto* probe = GameObject::Create("probe")->AddComponent<InputProbe>();
    // One frame more than the script's last, to show that the key's release is reported for a
    // single frame.
    engine.RunFrames(7, enginetest::kDt);
    // Deltas run from the frame before: 130 - 100 = 30, then 150 - 130 = 20. The second finger
    // ends where it began, so d0. Ended touches are gone by frame 5.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{
                               "0:began@100,200 d0 ",
                               "0:stationary@100,200 d0 ",
                               "0:moved@130,210 d30 1:began@400,50 d0 ",
                               "0:ended@150,220 d20 1:ended@400,50 d0 ",
                               "escape-down escape-held ",
                               "escape-up ",
                               "",
                           }));
}

// A script remembers the run of frames without input that its last miss found: frames asked in
// order, back again, far ahead or twice each get exactly their own input.
TEST(InputScript, EachFrameGetsItsOwnInputInAnyOrderOfAsking) {
    std::string error;
    auto script = InputScript::Parse("3 down 10 10\n"
                                     "7 move 20 20\n"
                                     "8 up 20 20\n",
                                     error);
    ASSERT_TRUE(script) << error;
    const std::map<int64_t, InputFrame::Pointer::Kind> scripted = {
        {3, InputFrame::Pointer::Kind::Down},
        {7, InputFrame::Pointer::Kind::Move},
        {8, InputFrame::Pointer::Kind::Up},
    };
    std::vector<int64_t> asked;
    for (int64_t frame = 1; frame <= 10; ++frame) asked.push_back(frame);
    // After the pass in order: steps back, frames inside the gap 4 to 6, a jump far past the end
    // to 100 and back to 1, and 4 asked twice running.
    for (int64_t frame : {5, 3, 2, 7, 6, 8, 100, 1, 4, 4, 3, 9, 7}) asked.push_back(frame);
    for (int64_t frame : asked) {
        const InputFrame got = script->Poll(frame);
        const auto it = scripted.find(frame);
        // Stops the test on a mismatch, so that pointers[0] below is not read from an empty list.
        ASSERT_EQ(got.pointers.size(), it != scripted.end() ? 1u : 0u) << "frame " << frame;
        if (it != scripted.end()) {
            EXPECT_EQ(got.pointers[0].kind, it->second) << "frame " << frame;
        }
    }
}

TEST(InputScript, MalformedLinesAreNamedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* expected; // part of the message
    };
    const Case cases[] = {
        {"0 down 1 2", "line 1: the frame must be a number from 1"},
        {"x down 1 2", "line 1: the frame must be a number from 1"},
        {"1 down 1", "line 1: expected 'down X Y [FINGER]'"},
        {"\n\n2 jump", "line 3: unknown command 'jump'"},
        {"1 key", "line 1: expected 'key KEYNAME'"},
        {"1 key nosuchkey", "expected 'key KEYNAME'"},
        {"1 focus maybe", "expected 'focus lost' or 'focus gained'"},
        {"1", "a command is missing"},
        {"1 quit now", "'quit' takes no arguments"},
        {"1 kill -9", "'kill' takes no arguments"},
        // A release frame one past these would overflow.
        {"9223372036854775807 tap 1 2", "line 1: the frame must be a number from 1 to 100000000"},
        {"100000001 key escape", "the frame must be a number from 1 to 100000000"},
        // A touch that is nowhere on the screen.
        {"1 tap nan 2", "expected 'tap X Y [FINGER]'"},
        {"1 down 1 inf", "expected 'down X Y [FINGER]'"},
        {"1 move -inf 1", "expected 'move X Y [FINGER]'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("can't read"), std::string::npos);
}

// A tap is released in the frame after it, so lastFrame may be one past the largest frame a line
// may name.
TEST(InputScript, TheLastAcceptedFrameStillGetsItsRelease) {
    std::string error;
    auto script = InputScript::Parse("100000000 tap 1 2", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->lastFrame(), 100000001);
}

TEST(InputScript, AQuotedBadLineIsCutShort) {
    // 5007 characters, far more than the 200 the whole message may take. The message must still
    // show the start of the line and mark the cut with dots before the closing quote.
    const std::string line = "1 jump " + std::string(5000, 'x');
    std::string error;
    EXPECT_FALSE(InputScript::Parse(line, error));
    EXPECT_LT(error.size(), 200u) << error;
    EXPECT_NE(error.find("unknown command"), std::string::npos);
    EXPECT_NE(error.find("in \"1 jump xxx"), std::string::npos) << error;
    EXPECT_NE(error.find("...\""), std::string::npos) << error;
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
    TempDir dir{"input-script"};
    const std::string big = (dir.path / "big.txt").string();
    {
        std::ofstream out(big);
        // A well-formed line, so that size is the only ground for refusing the file.
        const std::string line = "1 key escape\n";
        // n is the size before each write, so the loop ends only once the file is past the limit.
        // With a limit of 26 and these 13 bytes, it writes at n = 0, 13 and 26 and leaves 39.
        for (uintmax_t n = 0; n <= InputScript::MAX_FILE_SIZE; n += line.size()) out << line;
    }
    struct Case {
        std::string path;
        const char* expected;
    };
    // A directory, a device that would supply bytes without end, and a regular file that is too
    // big.
    const Case cases[] = {
        {dir.path.string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {big, "is larger than"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Load(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.path << " -> " << error;
    }
}
