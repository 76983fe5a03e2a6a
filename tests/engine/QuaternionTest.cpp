/*
 * Checks FromToRotation by turning the normalized start direction and comparing the result with
 * the normalized target, so the inputs' lengths must not matter.
 */
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite directions leave the axis open. They are tried along both y and x, so one fixed
    // fallback axis along either would fail a case.
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}},  {{0, 1, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, -1, 0}},
        {{1, 0, 0}, {-1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}},  {{0, 0, 1}, {0.3f, -2, 5}},
        {{2, 0, 0}, {0, 0, -3}}, {{1, 2, 3}, {-3, 2, 1}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ExpectNear(q * c.from.normalized(), c.to.normalized());
    }
    // With nothing to turn from or to, nothing turns.
    ExpectNear(Quaternion::FromToRotation({}, {1, 0, 0}) * Vector3{0, 1, 0}, {0, 1, 0});
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {}) * Vector3{0, 1, 0}, {0, 1, 0});
}

} // namespace
