/*
 * Eases a value from 0 towards 10 over 120 frames, two seconds at 60 a second, feeding each result
 * and the velocity into the next call.
 */
#include <gtest/gtest.h>

#include "engine/SmoothDamp.h"

TEST(SmoothDampTest, ClosesInOnTheTargetWithoutPassingIt) {
    float value = 0;
    float velocity = 0;
    for (int i = 0; i < 120; ++i) {
        value = engine::SmoothDamp(value, 10, velocity, 0.5f, 1.0f / 60.0f);
        EXPECT_LE(value, 10);
        if (i == 59) {
            EXPECT_GT(value, 9) << "nine tenths of the way in twice the smoothing time";
        }
    }
    EXPECT_NEAR(value, 10, 0.1f);
    const float paused = engine::SmoothDamp(value, 20, velocity, 0.5f, 0);
    EXPECT_FLOAT_EQ(paused, value) << "no time, no move";
}
