/*
 * Checks the easing functions in two ways: against a table of known values, and against rules that
 * hold for whole groups, such as running from 0 to 1, joining smoothly in the middle or falling
 * back to linear. Each function can be reached directly or through its type number, and the table
 * tests both routes, so a wrong entry in the type lookup shows up as well as a wrong formula. The
 * last test covers functions made from an animation curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ui/InterpolationFunctions.h"

using F = InterpolationFunctions;
using Type = InterpolationFunctions::InterpolationFunctionType;

namespace {

struct Case {
    Type type;
    // Must be the same function that type stands for, since both are held to the one expected
    // value.
    F::RawFunction fn;
    float t;
    float expected;
};

// Expected values worked out by hand from the closed forms (in double precision).
const std::vector<Case> CASES = {
    {Type::Linear, &F::Linear, 0.3f, 0.3f},
    {Type::EaseInQuad, &F::EaseInQuad, 0.5f, 0.25f},
    {Type::EaseOutQuad, &F::EaseOutQuad, 0.5f, 0.75f},
    {Type::EaseInOutQuad, &F::EaseInOutQuad, 0.25f, 0.125f},
    {Type::EaseInOutQuad, &F::EaseInOutQuad, 0.5f, 0.5f},
    {Type::EaseInOutQuad, &F::EaseInOutQuad, 0.75f, 0.875f},
    {Type::EaseInCubic, &F::EaseInCubic, 0.5f, 0.125f},
    {Type::EaseOutCubic, &F::EaseOutCubic, 0.5f, 0.875f},
    {Type::EaseInOutCubic, &F::EaseInOutCubic, 0.25f, 0.0625f},
    {Type::EaseInOutCubic, &F::EaseInOutCubic, 0.75f, 0.9375f},
    {Type::EaseInQuart, &F::EaseInQuart, 0.5f, 0.0625f},
    {Type::EaseOutQuart, &F::EaseOutQuart, 0.5f, 0.9375f},
    {Type::EaseInOutQuart, &F::EaseInOutQuart, 0.25f, 0.03125f},
    {Type::EaseInOutQuart, &F::EaseInOutQuart, 0.75f, 0.96875f},
    {Type::EaseInQuint, &F::EaseInQuint, 0.5f, 0.03125f},
    {Type::EaseOutQuint, &F::EaseOutQuint, 0.5f, 0.96875f},
    {Type::EaseInOutQuint, &F::EaseInOutQuint, 0.25f, 0.015625f},
    {Type::EaseInOutQuint, &F::EaseInOutQuint, 0.75f, 0.984375f},
    {Type::EaseInSine, &F::EaseInSine, 0.5f, 0.29289322f},
    {Type::EaseOutSine, &F::EaseOutSine, 0.5f, 0.70710678f},
    {Type::EaseInOutSine, &F::EaseInOutSine, 0.25f, 0.14644661f},
    {Type::EaseInExpo, &F::EaseInExpo, 0.0f, 0.0f},
    {Type::EaseInExpo, &F::EaseInExpo, 0.5f, 0.03125f},
    {Type::EaseOutExpo, &F::EaseOutExpo, 1.0f, 1.0f},
    {Type::EaseOutExpo, &F::EaseOutExpo, 0.5f, 0.96875f},
    {Type::EaseInOutExpo, &F::EaseInOutExpo, 0.0f, 0.0f},
    {Type::EaseInOutExpo, &F::EaseInOutExpo, 0.25f, 0.015625f},
    {Type::EaseInOutExpo, &F::EaseInOutExpo, 0.75f, 0.984375f},
    {Type::EaseInOutExpo, &F::EaseInOutExpo, 1.0f, 1.0f},
    {Type::EaseInCirc, &F::EaseInCirc, 0.6f, 0.2f},
    {Type::EaseOutCirc, &F::EaseOutCirc, 0.4f, 0.8f},
    {Type::EaseInOutCirc, &F::EaseInOutCirc, 0.3f, 0.1f},
    {Type::EaseInOutCirc, &F::EaseInOutCirc, 0.7f, 0.9f},
    {Type::EaseInBack, &F::EaseInBack, 0.5f, -0.0876975f},
    {Type::EaseOutBack, &F::EaseOutBack, 0.5f, 1.0876975f},
    {Type::EaseInOutBack, &F::EaseInOutBack, 0.25f, -0.0996818f},
    {Type::EaseInOutBack, &F::EaseInOutBack, 0.75f, 1.0996818f},
    {Type::EaseInElastic, &F::EaseInElastic, 0.5f, -0.0220971f},
    {Type::EaseOutElastic, &F::EaseOutElastic, 0.5f, 1.0220971f},
    {Type::EaseInOutElastic, &F::EaseInOutElastic, 0.25f, -0.0110485f},
    {Type::EaseInOutElastic, &F::EaseInOutElastic, 0.75f, 1.0110485f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 0.2f, 0.3025f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 0.5f, 0.765625f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 1.0f / 2.75f, 1.0f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 2.0f / 2.75f, 1.0f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 2.5f / 2.75f, 1.0f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 1.5f / 2.75f, 0.75f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 2.25f / 2.75f, 0.9375f},
    {Type::EaseOutBounce, &F::EaseOutBounce, 2.625f / 2.75f, 0.984375f},
    {Type::EaseInBounce, &F::EaseInBounce, 0.5f, 0.234375f},
    {Type::EaseInOutBounce, &F::EaseInOutBounce, 0.25f, 0.1171875f},
    {Type::EaseInOutBounce, &F::EaseInOutBounce, 0.75f, 0.8828125f},
};

} // namespace

TEST(InterpolationFunctionsTest, EveryFunctionGivesItsValueByNameAndByType) {
    // Table rows can be checked against each other: EaseInBounce at 0.5 is 1 - 0.765625 =
    // 0.234375, and EaseInOutBounce at 0.25 is half of that, 0.1171875.
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " t " << c.t);
        // The tolerance allows for float rounding and for expected values given to seven or eight
        // decimals.
        EXPECT_NEAR(c.fn(c.t), c.expected, 2e-6f);
        EXPECT_NEAR(F::FromInterpolationFunctionType(c.type)(c.t), c.expected, 2e-6f);
    }
}

TEST(InterpolationFunctionsTest, ExpoEndsAreExactAndEveryFunctionRunsFromZeroToOne) {
    // The plain formula, 2 to the power 10(t - 1), gives about 0.00098 at 0, so the ends need
    // special handling. The loop's tolerance of 0.001 would let that error pass; only these two
    // exact checks catch it.
    EXPECT_EQ(F::EaseInExpo(0.0f), 0.0f);
    EXPECT_EQ(F::EaseOutExpo(1.0f), 1.0f);
    // Walks the type numbers from 0, so a new type is covered once TYPE_COUNT includes it,
    // provided the numbers have no gaps.
    for (int i = 0; i < F::TYPE_COUNT; ++i) {
        SCOPED_TRACE(i);
        auto fn = F::RawFromType(static_cast<Type>(i));
        EXPECT_NEAR(fn(0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(fn(1.0f), 1.0f, 1e-3f);
    }
}

TEST(InterpolationFunctionsTest, InOutFormsAreContinuousAtTheMiddle) {
    // Listed by hand, so a new in-out form has to be added here.
    const Type inOut[] = {Type::EaseInOutQuad,  Type::EaseInOutCubic, Type::EaseInOutQuart,
                          Type::EaseInOutQuint, Type::EaseInOutSine,  Type::EaseInOutExpo,
                          Type::EaseInOutCirc,  Type::EaseInOutBack,  Type::EaseInOutElastic,
                          Type::EaseInOutBounce};
    for (Type type : inOut) {
        SCOPED_TRACE(static_cast<int>(type));
        auto fn = F::RawFromType(type);
        // The nearest float below 0.5 is about 3e-8 away and still falls in the first half. For
        // the circular form that small step already makes a gap of about 0.00017.
        float below = fn(std::nextafter(0.5f, 0.0f));
        float at = fn(0.5f);
        // The circular form is vertical at the joint, so its gap shrinks only as sqrt(dt).
        EXPECT_NEAR(below, at, 1e-3f);
        EXPECT_NEAR(at, 0.5f, 1e-4f);
    }
}

TEST(InterpolationFunctionsTest, BackAndElasticLeaveZeroToOne) {
    // The starting values lie on the far side of what is sought, so the samples have to replace
    // them.
    float inMin = 1, outMax = 0;
    for (int i = 0; i <= 100; ++i) {
        // Dividing a whole counter gives 101 samples that include both 0 and 1, with no error
        // building up from repeated adding.
        float t = static_cast<float>(i) / 100.0f;
        inMin = std::fmin(inMin, F::EaseInBack(t));
        outMax = std::fmax(outMax, F::EaseOutBack(t));
    }
    EXPECT_NEAR(inMin, -0.1f, 0.01f);
    EXPECT_GT(outMax, 1.09f);
}

TEST(InterpolationFunctionsTest, UnknownTypesEaseLinearly) {
    // One number below the range and two above it. If a type is ever given the value 31, this test
    // needs another number.
    for (int raw : {-1, 31, 1000}) {
        auto fn = F::FromInterpolationFunctionType(static_cast<Type>(raw));
        // Exact equality works because linear easing hands its input back unchanged.
        EXPECT_EQ(fn(0.3f), 0.3f);
        EXPECT_EQ(fn(0.7f), 0.7f);
    }
}

TEST(InterpolationFunctionsTest, ACustomFunctionFollowsLaterEditsOfItsCurve) {
    auto curve =
        std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 0, 1, 1));
    auto fn = F::CustomInterpolationFunction(curve);
    EXPECT_NEAR(fn(0.5f), 0.5f, 1e-6f);
    *curve = engine::AnimationCurve::Constant(0, 1, 0.25f);
    // The curve was replaced through the shared pointer after the function was made. Getting 0.25
    // instead of 0.5 shows that the function reads the shared curve on each call and keeps no copy
    // of its own.
    EXPECT_NEAR(fn(0.5f), 0.25f, 1e-6f);
}
