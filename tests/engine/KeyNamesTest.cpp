/*
 * Checks that key names convert back to their keys and that scripted key holds reach Input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

TEST(KeyNames, EveryKeyIsFoundByItsOwnName) {
    // Runs up to Count, leaving out value 0.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
}

TEST(KeyNames, AShiftKeyHeldInAScriptReadsAsHeldUntilReleased) {
    std::string error;
    auto script =
        InputScript::Parse("1 keydown leftshift\n3 keyup leftshift\n4 key rightshift\n", error);
    ASSERT_TRUE(script) << error;
    Engine engine;
    engine.SetInputSource(&*script);
    std::string held;
    for (int i = 0; i < 5; ++i) {
        engine.Step(enginetest::kDt);
        held += Input::GetKey(KeyCode::LeftShift) ? 'L' : '-';
        held += Input::GetKey(KeyCode::RightShift) ? 'R' : '-';
    }
    // Two characters a frame: left is held in frames 1 and 2 and up from 3, right is held in frame
    // 4 alone.
    EXPECT_EQ(held, "L-L----R--");
}
