#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

namespace {

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// Expected values are worked by hand from the Hermite basis
// h00 = 2s³-3s²+1, h10 = s³-2s²+s, h01 = -2s³+3s², h11 = s³-s², tangents scaled by the interval.
const std::vector<CurveCase>& Cases() {
    static const std::vector<CurveCase> cases = {
        {"no keys", AnimationCurve{}, 0.5f, 0.0f},
        {"single key before", AnimationCurve{{0.3f, 7, 2, 2}}, -5.0f, 7.0f},
        {"single key after", AnimationCurve{{0.3f, 7, 2, 2}}, 9.0f, 7.0f},
        {"linear quarter", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"linear off the unit", AnimationCurve::Linear(0, 2, 2, 6), 0.5f, 3.0f},
        {"ease middle", AnimationCurve::Default(), 0.5f, 0.5f},
        {"ease quarter: h01(1/4)", AnimationCurve::Default(), 0.25f, 0.15625f},
        {"ease three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        // s = 1/2, dt = 2: 0.125·(2·2) + 0.5·1 + (-0.125)·(-1·2)
        {"hermite with tangents", AnimationCurve{{0, 0, 0, 2}, {2, 1, -1, 0}}, 1.0f, 1.25f},
        // s = 1/4, dt = 1: h00·1 + h10·(-4) + h01·3 + h11·0 = 0.84375 - 0.5625 + 0.46875
        {"hermite middle segment", AnimationCurve{{0, 9, 0, 0}, {1, 1, 0, -4}, {2, 3, 0, 0}}, 1.25f,
         0.75f},
        {"on a key", AnimationCurve{{0, 9, 0, 0}, {1, 1, 5, -4}, {2, 3, 0, 0}}, 1.0f, 1.0f},
        {"clamped before", AnimationCurve::Linear(1, 2, 3, 4), 0.0f, 2.0f},
        {"clamped after", AnimationCurve::Linear(1, 2, 3, 4), 10.0f, 4.0f},
        {"stepped by out tangent", AnimationCurve{{0, 1, 0, Mathf::Infinity}, {1, 3, 0, 0}}, 0.99f,
         1.0f},
        {"stepped by in tangent", AnimationCurve{{0, 1, 0, 0}, {1, 3, -Mathf::Infinity, 0}}, 0.5f,
         1.0f},
        {"stepped reaches the next key", AnimationCurve{{0, 1, 0, Mathf::Infinity}, {1, 3, 0, 0}},
         1.0f, 3.0f},
        {"constant", AnimationCurve::Constant(0, 2, 0.4f), 1.3f, 0.4f},
    };
    return cases;
}

TEST(AnimationCurveTest, EvaluatesHandWorkedPoints) {
    for (const CurveCase& c : Cases())
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

// Curves that answer the same are evaluated once for all of them, so only bit-identical keys
// may: -0 and 0 compare equal, yet a clamped curve hands back the sign.
TEST(AnimationCurveTest, SameKeysOnlyForTheSameBits) {
    const AnimationCurve eased = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const struct {
        const char* what;
        AnimationCurve other;
        bool same;
    } cases[] = {
        {"a copy", eased, true},
        {"built alike", AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}}, true},
        {"another tangent", AnimationCurve{{0, 0, 0, 0}, {1, 1, 0.5f, 0}}, false},
        {"another time", AnimationCurve{{0, 0, 0, 0}, {2, 1, 0, 0}}, false},
        {"a negative zero", AnimationCurve{{0, -0.0f, 0, 0}, {1, 1, 0, 0}}, false},
        {"one key of the two", AnimationCurve{{0, 0, 0, 0}}, false},
        {"a third key", AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}}, false},
        {"no keys", AnimationCurve{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eased.SameKeys(c.other), c.same) << c.what;
        EXPECT_EQ(c.other.SameKeys(eased), c.same) << c.what;
    }
    EXPECT_TRUE(eased.SameKeys(eased));
    EXPECT_TRUE(AnimationCurve{}.SameKeys(AnimationCurve{}));
    EXPECT_TRUE(std::signbit(AnimationCurve{{0, -0.0f}}.Evaluate(-1)));
}

TEST(AnimationCurveTest, KeysStayInTimeOrderAndRefuseDuplicates) {
    enginetest::LogCapture logs;
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey({2, 20}), 0);
    EXPECT_EQ(curve.AddKey({0, 0}), 0);
    EXPECT_EQ(curve.AddKey({1, 10}), 1);
    EXPECT_EQ(curve.AddKey({1, 99}), -1);
    EXPECT_EQ(logs.warnings.size(), 1u);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[2].value, 20.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
}

// Copies share their keys until one of them changes: a change shows in that curve alone, and the
// keys outlive the curve they were made for.
TEST(AnimationCurveTest, CopiesKeepTheirKeysWhateverHappensToTheOthers) {
    AnimationCurve original = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve copy = original;
    AnimationCurve assigned;
    assigned = original;
    EXPECT_TRUE(copy.SameKeys(original));

    copy.AddKey({0.5f, 3});
    EXPECT_EQ(original.length(), 2);
    EXPECT_EQ(assigned.length(), 2);
    EXPECT_EQ(original.Evaluate(0.25f), 0.15625f);
    EXPECT_EQ(copy.Evaluate(0.5f), 3.0f);
    EXPECT_FALSE(copy.SameKeys(original));

    original.AddKey({2, 5});
    EXPECT_EQ(assigned.length(), 2);
    EXPECT_EQ(assigned.Evaluate(2), 1.0f);
    EXPECT_EQ(original.Evaluate(2), 5.0f);

    // The last holder of the first keys; the others have left them.
    AnimationCurve survivor;
    {
        const AnimationCurve first = AnimationCurve::Linear(0, 1, 1, 3);
        survivor = first;
        AnimationCurve other = first;
        other = AnimationCurve::Linear(0, 7, 1, 9);
    }
    // Memory the first keys would have been given back to, taken again.
    const std::vector<AnimationCurve> fresh(8, AnimationCurve::Linear(0, 50, 1, 60));
    ASSERT_EQ(survivor.length(), 2);
    EXPECT_EQ(survivor.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(fresh.back().Evaluate(0.5f), 55.0f);
}

TEST(AnimationCurveTest, SharedEasingSeesLaterEditsWhileACopyDoesNot) {
    auto curve = std::make_shared<AnimationCurve>(AnimationCurve::Linear(0, 0, 1, 1));
    auto shared = AnimationCurve::AsEasing(curve);
    auto copied = curve->AsEasing();
    *curve = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(shared(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(copied(0.5f), 0.5f);
}

} // namespace
