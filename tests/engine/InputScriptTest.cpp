#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/InputScript.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

namespace {

// Writes what the input state looks like in each frame's Update.
class InputProbe : public Component {
public:
    std::vector<std::string> seen;

protected:
    void Update() override {
        std::string s;
        for (const Touch& t : Input::touches()) {
            static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
            s += std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)] + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," +
                 std::to_string(static_cast<int>(t.position.y)) + " d" +
                 std::to_string(static_cast<int>(t.deltaPosition.x)) + " ";
        }
        if (Input::GetKeyDown(KeyCode::Escape)) s += "escape-down ";
        if (Input::GetKey(KeyCode::Escape)) s += "escape-held ";
        if (Input::GetKeyUp(KeyCode::Escape)) s += "escape-up ";
        seen.push_back(s);
    }
};

} // namespace

TEST(InputScript, AReplayedScriptGivesTouchPhasesAndKeysFrameByFrame) {
    std::string error;
    auto script = InputScript::Parse("# a swipe with a second finger joining\n"
                                     "1 down 100 200\n"
                                     "3 move 130 210   # drag\n"
                                     "3 down 400 50 1\n"
                                     "4 up 150 220\n"
                                     "4 up 400 50 1\n"
                                     "5 key escape\n",
                                     error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->lastFrame(), 6);

    Engine engine;
    engine.SetInputSource(&*script);
    auto* probe = GameObject::Create("probe")->AddComponent<InputProbe>();
    engine.RunFrames(7, enginetest::kDt);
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
