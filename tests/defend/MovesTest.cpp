/*
 * Checks the path, the end condition and the edge cases of single kinds of move, mostly without
 * running the engine. A test makes a bird with one move on a child object, configures and
 * activates it, then calls Move repeatedly and adds the returned steps to the bird's position.
 * Activation comes after the configuration and the target, because that is where a run derives
 * values such as its duration or offset. The teleporter test is the exception and steps the
 * engine, since it depends on collisions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "defend/CircularMove.h"
#include "defend/EscapeMove.h"
#include "defend/FlyAwayMove.h"
#include "defend/FourierMove.h"
#include "defend/LateralMove.h"
#include "defend/PathMove.h"
#include "defend/PositionOverTimeByForce.h"
#include "defend/PositionOverTimeMove.h"
#include "defend/RelativePositionOverTimeMove.h"
#include "defend/Teleport.h"
#include "defend/Teleporter.h"
#include "defend/UAMMove.h"
#include "defend/VelocityOverDeltaMove.h"
#include "defend/VelocityOverDistance.h"
#include "defend/VelocityOverDistanceMove.h"
#include "defend/VelocityOverTimeMove.h"
#include "defend/VelocityXOverDeltaYMove.h"
#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "tests/defend/MovementFixture.h"

namespace {

using engine::AnimationCurve;
using engine::Vector3;
using movementtest::Finite;
using movementtest::kDt;

// Progress equals the elapsed share of the run, so expected positions are plain proportions of the
// distance.
const AnimationCurve kLinear = AnimationCurve::Linear(0, 0, 1, 1);
// A single key at value 1 acts as a constant factor, leaving a velocity-driven move at its plain
// speed.
const AnimationCurve kOne{{0, 1}};

// Moves are driven by hand here: the test sums what a move returns, as its mover would without
// other moves or a blend, on a clock of its choosing.
struct MovesFixture : movementtest::MovementFixture {
    // The bird of the latest Make call, which Where and Fly work on. After a second Make they no
    // longer follow the first bird, so a test with two moves must finish flying one before making
    // the next.
    Mover* mover = nullptr;

    template <class M>
    M* Make(Vector3 at = {}, float speed = 2) {
        engine::GameObject* root = engine::GameObject::Create("Bird");
        root->transform()->SetPosition(at);
        mover = root->AddComponent<Mover>();
        // No pool hands this bird out, so nothing draws a speed for it. The test sets the same
        // value on the mover and, below, on the move to get predictable durations.
        mover->Speed = speed;
        engine::GameObject* child = engine::GameObject::Create("Objective");
        // The move sits on a child, as it does under an objective, while the position that counts
        // is that of the root carrying the mover.
        child->transform()->SetParent(root->transform(), false);
        M* move = child->AddComponent<M>();
        move->SetSpeed(speed);
        return move;
    }
    Vector3 Where() const { return mover->transform()->position(); }
    // Moves the bird by the move's steps; returns the frames flown (stops early once `until`).
    int Fly(BaseMove& move, float seconds, float dt = kDt,
            const std::function<bool()>& until = nullptr) {
        int frames = 0;
        // Rounded to whole frames: 5 seconds at a step of 2.5 makes two. The condition is tested
        // after a step, so one frame is flown even if it held from the beginning.
        for (int n = static_cast<int>(std::lround(seconds / dt)); n > 0; --n) {
            const Vector3 step = move.Move(dt, 0);
            EXPECT_TRUE(Finite(step)) << frames;
            // Written back before the next call, so that a move which looks at the bird's place
            // finds the result of its previous step.
            mover->transform()->SetPosition(Where() + step);
            ++frames;
            if (until && until()) break;
        }
        return frames;
    }
    template <class M>
    M* Aimed(Vector3 from, Vector3 target, const std::function<void(M&)>& configure = nullptr) {
        M* move = Make<M>(from);
        // The order matters: settings first, then the target, then the activation. A fixed
        // duration, for example, counts only if calculateDuration is already off when the run is
        // activated.
        if (configure) configure(*move);
        move->SetTargetPosition(target);
        move->OnActivated();
        return move;
    }
};

TEST_F(MovesFixture, EveryTargetedKindArrivesAtItsTarget) {
    const Vector3 from{-1, 4, 0};
    const Vector3 target{2, 1, 0};
    struct Case {
        std::string kind;
        std::function<BaseMove*(MovesFixture&)> make;
        float tolerance;
    };
    const std::vector<Case> cases{
        {"PositionOverTimeMove",
         [&](MovesFixture& f) {
             return f.Aimed<PositionOverTimeMove>(
                 from, target, [](PositionOverTimeMove& m) { m.posX = m.posY = m.posZ = kLinear; });
         },
         1e-3f},
        {"PositionOverTimeByForce",
         [&](MovesFixture& f) {
             return f.Aimed<PositionOverTimeByForce>(from, target, [](PositionOverTimeByForce& m) {
                 m.posX = m.posY = m.posZ = kLinear;
             });
         },
         0.05f},
        {"VelocityOverDistance",
         [&](MovesFixture& f) { return f.Aimed<VelocityOverDistance>(from, target); }, 0.2f},
        {"VelocityOverDistanceMove",
         [&](MovesFixture& f) {
             return f.Aimed<VelocityOverDistanceMove>(
                 from, target, [](VelocityOverDistanceMove& m) { m.velocity = kOne; });
         },
         0.1f},
        {"VelocityOverDeltaMove",
         [&](MovesFixture& f) {
             return f.Aimed<VelocityOverDeltaMove>(from, target, [](VelocityOverDeltaMove& m) {
                 m.velocityX = m.velocityY = m.velocityZ = kOne;
             });
         },
         0.1f},
    };
    for (const Case& c : cases) {
        BaseMove* move = c.make(*this);
        // Each kind in the table has to implement this interface; the cast would give null for one
        // that does not, and the next line uses it.
        auto* targeted = dynamic_cast<ITargetableMove*>(move);
        // The way is about 4.24 units, roughly two seconds at speed 2. Ten seconds is a limit for
        // a move that fails to arrive, which the next check then reports.
        Fly(*move, 10, kDt, [&] { return targeted->TargetReached(); });
        EXPECT_TRUE(targeted->TargetReached()) << c.kind;
        // Arrival is judged per kind. VelocityOverDistance, for example, stops an axis within a
        // tenth of the target, so it may end up to 0.14 away over two axes and is allowed 0.2.
        EXPECT_LT(Vector3::Distance(Where(), target), c.tolerance) << c.kind;
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, APositionRunTakesItsDistanceOverTheSpeed) {
    auto* move = Aimed<PositionOverTimeMove>(
        {0, 0, 0}, {3, 4, 0}, [](PositionOverTimeMove& m) { m.posX = m.posY = m.posZ = kLinear; });
    EXPECT_FLOAT_EQ(move->duration, 2.5f); // 5 units at speed 2
    const int frames = Fly(*move, 10, kDt, [&] { return move->TargetReached(); });
    // At 60 frames a second 2.5 seconds are 150 frames. Two frames of slack cover the rounding in
    // the summed frame times.
    EXPECT_NEAR(static_cast<float>(frames) * kDt, 2.5f, 2 * kDt);
}

TEST_F(MovesFixture, EachAxisOfAPositionRunFollowsItsOwnCurve) {
    const AnimationCurve eased = AnimationCurve::EaseInOut(0, 0, 1, 1);
    auto* move = Aimed<PositionOverTimeMove>({0, 0, 0}, {2, 2, 2}, [&](PositionOverTimeMove& m) {
        m.posX = kLinear;
        m.posY = eased;
        m.posZ = kLinear;
    });
    for (int frame = 1; frame <= 30; ++frame) {
        // Flies a single frame, after which timer already includes it. The position can thus be
        // compared with the curve at timer / duration.
        Fly(*move, kDt);
        const float t = move->timer / move->duration;
        // The comparison makes sense only while the run is under way. The distance of 3.46 at
        // speed 2 takes 1.73 seconds, so thirty frames reach t = 0.29.
        ASSERT_LT(t, 1) << frame;
        EXPECT_NEAR(Where().x, 2 * kLinear.Evaluate(t), 1e-5f) << frame;
        EXPECT_NEAR(Where().y, 2 * eased.Evaluate(t), 1e-5f) << frame;
        EXPECT_FLOAT_EQ(Where().z, Where().x) << frame;
    }
    // At t = 0.29 the line gives x = 0.58 and the eased curve y = 0.40. The order would turn round
    // after the middle of the run, so the loop has to end before it.
    EXPECT_LT(Where().y, Where().x); // the easing starts slower than the line
}

TEST_F(MovesFixture, ARelativeRunCoversExactlyItsOffsetHoweverTheFramesFall) {
    // The steps include one that does not divide the run of 1.2 seconds evenly (1/7) and one
    // longer than the whole run (2.5). The last frame has to be cut to what is left, and frames
    // after it have to add nothing.
    for (float dt : {1.0f / 60, 1.0f / 7, 0.3f, 2.5f}) {
        auto* move = Make<RelativePositionOverTimeMove>({1, 1, 0});
        move->time = 1.2f;
        move->defaultOffset = {2, -3, 0};
        move->positionCurve = kLinear;
        move->OnActivated();
        Fly(*move, 5, dt);
        // The start (1, 1) plus the offset (2, -3) gives (3, -2).
        EXPECT_NEAR(Where().x, 3, 1e-4f) << dt;
        EXPECT_NEAR(Where().y, -2, 1e-4f) << dt;
        EXPECT_TRUE(move->TargetReached()) << dt;
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, AGivenTargetSetsTheOffsetOfTheNextRelativeRunOnly) {
    auto* move = Make<RelativePositionOverTimeMove>({1, 0, 0});
    move->time = 1;
    move->defaultOffset = {0, 1, 0};
    move->SetTargetPosition({4, 0, 0});
    move->OnActivated();
    // The offset is the target minus the bird's place at activation: 4 - 1 = 3 along x.
    EXPECT_EQ(move->offset, Vector3(3, 0, 0));
    move->OnActivated();
    // The target was used up by the first activation, so the second falls back to defaultOffset.
    // The bird has not been moved in between.
    EXPECT_EQ(move->offset, Vector3(0, 1, 0));
}

TEST_F(MovesFixture, AnAxisWithinATenthOfTheTargetStopsContributing) {
    // On x the distance is 0.05, already inside the tenth, while y has 3 units to go. The two axes
    // have to be judged separately.
    auto* move = Aimed<VelocityOverDistance>({0, 0, 0}, {0.05f, 3, 0});
    const Vector3 step = move->Move(kDt, 0);
    EXPECT_EQ(step.x, 0);
    EXPECT_GT(step.y, 0);
    Fly(*move, 5);
    EXPECT_EQ(Where().x, 0);
    // The y axis stops by the same rule, so it may end up to 0.1 short of 3.
    EXPECT_NEAR(Where().y, 3, 0.1f + 1e-4f);
}

TEST_F(MovesFixture, ZeroSpansContributeNothingInsteadOfNaN) {
    struct Case {
        std::string kind;
        std::function<BaseMove*(MovesFixture&)> make;
    };
    const Vector3 at{1, 2, 0};
    // Each entry leaves a distance, a duration, a radius or a speed at zero. A run to its own
    // position, for instance, lasts 0 / 2 = 0 seconds, and a progress of timer / duration would
    // then be 0 / 0. One NaN step would spoil the position for good, as later steps are added to
    // it.
    const std::vector<Case> cases{
        {"PositionOverTimeMove at its target",
         [&](MovesFixture& f) { return f.Aimed<PositionOverTimeMove>(at, at); }},
        {"PositionOverTimeMove with a zero fixed duration",
         [&](MovesFixture& f) {
             return f.Aimed<PositionOverTimeMove>(at, {5, 5, 0}, [](PositionOverTimeMove& m) {
                 // Keeps the activation from working out a duration from the distance, so the zero
                 // set below stays. The bird must not jump to the target either.
                 m.calculateDuration = false;
                 m.duration = 0;
             });
         }},
        {"PositionOverTimeByForce at its target",
         [&](MovesFixture& f) { return f.Aimed<PositionOverTimeByForce>(at, at); }},
        {"RelativePositionOverTimeMove with no time",
         [&](MovesFixture& f) {
             auto* m = f.Make<RelativePositionOverTimeMove>(at);
             m->time = 0;
             m->defaultOffset = {1, 1, 0};
             m->OnActivated();
             return m;
         }},
        {"VelocityOverDistance at its target",
         [&](MovesFixture& f) { return f.Aimed<VelocityOverDistance>(at, at); }},
        {"VelocityOverDistanceMove at its target",
         [&](MovesFixture& f) { return f.Aimed<VelocityOverDistanceMove>(at, at); }},
        {"VelocityOverDeltaMove at its target",
         [&](MovesFixture& f) { return f.Aimed<VelocityOverDeltaMove>(at, at); }},
        {"VelocityXOverDeltaYMove level with its target",
         [&](MovesFixture& f) {
             // The target is 3 units to the side but at the same height. This move steers x by the
             // height left to cover, and with none to cover it has to stand still.
             return f.Aimed<VelocityXOverDeltaYMove>(at, {4, 2, 0});
         }},
        {"VelocityOverTimeMove with no duration",
         [&](MovesFixture& f) {
             auto* m = f.Make<VelocityOverTimeMove>(at);
             m->duration = 0;
             m->OnActivated();
             return m;
         }},
        {"CircularMove without a radius",
         [&](MovesFixture& f) {
             auto* m = f.Make<CircularMove>(at);
             m->radius = 0;
             m->OnActivated();
             return m;
         }},
        {"LateralMove without speed",
         [&](MovesFixture& f) {
             auto* m = f.Make<LateralMove>(at);
             m->speed = 0;
             return m;
         }},
    };
    for (const Case& c : cases) {
        BaseMove* move = c.make(*this);
        Fly(*move, 1);
        EXPECT_TRUE(Finite(Where())) << c.kind;
        EXPECT_LT(Vector3::Distance(Where(), at), 1e-5f) << c.kind;
        // A frame without time is as harmless.
        EXPECT_TRUE(Finite(move->Move(0, 0))) << c.kind;
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, AnAxisThatStartedOnTheTargetLeavesTheOthersMoving) {
    // Both y and z start on the target and have no distance to cover. They must neither disturb x
    // nor keep the move from counting as arrived.
    auto* move = Aimed<VelocityOverDeltaMove>({0, 1, 0}, {3, 1, 0}, [](VelocityOverDeltaMove& m) {
        m.velocityX = m.velocityY = m.velocityZ = kOne;
    });
    Fly(*move, 3, kDt, [&] { return move->TargetReached(); });
    EXPECT_TRUE(move->TargetReached());
    // Exact, since an axis without distance has to add precisely nothing.
    EXPECT_EQ(Where().y, 1);
}

TEST_F(MovesFixture, ACircleEndsWhereItsAngleSays) {
    struct Case {
        float halfTurns;
        bool clockwise;
        Vector3 end; // from the start, radius 2
    };
    // The angle is halfTurns × π. Going down first and counter-clockwise, the bird starts at the
    // circle's leftmost point with the centre 2 to its right: a quarter turn ends at (2, -2), a
    // half turn at (4, 0). Clockwise the centre lies to the left, so a quarter turn ends at (-2,
    // -2).
    for (const Case& c : std::vector<Case>{{2, false, {0, 0, 0}},
                                           {0.5f, false, {2, -2, 0}},
                                           {0.5f, true, {-2, -2, 0}},
                                           {1, false, {4, 0, 0}}}) {
        auto* move = Make<CircularMove>({1, 1, 0});
        move->radius = 2;
        move->anglePiMultiplier = c.halfTurns;
        move->clockwise = c.clockwise;
        move->OnActivated();
        // The first step goes down.
        EXPECT_LT(move->Move(kDt, 0).y, 0);
        // The probing step above advanced the move's angle but was not applied to the bird.
        // Activating again restarts the angle, and the flight begins at the unchanged start.
        move->OnActivated();
        Fly(*move, 20, kDt, [&] { return move->TargetReached(); });
        EXPECT_TRUE(move->TargetReached());
        // The narrow tolerance requires the last step to be cut to the remaining angle; a full
        // step would overshoot the end.
        EXPECT_LT(Vector3::Distance(Where(), Vector3(1, 1, 0) + c.end), 1e-4f)
            << c.halfTurns << " " << c.clockwise;
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, AnEscapeOnTheRightTurnsItsSenseAtEveryActivation) {
    auto* move = Make<EscapeMove>({2, 0, 0}, 1);
    move->velX.curve = kOne;
    // A range of zero takes the vertical part out, leaving the sideways sense as the thing under
    // test.
    move->velY.range = {0, 0};
    move->OnActivated();
    EXPECT_LT(move->Move(kDt, 0).x, 0);
    // The bird is still at x = 2, because the returned step was not applied. The change of sign
    // therefore comes from the activation and not from a new position.
    move->OnActivated();
    EXPECT_GT(move->Move(kDt, 0).x, 0);

    auto* left = Make<EscapeMove>({-2, 0, 0}, 1);
    left->velX.curve = kOne;
    left->OnActivated();
    // Two activations again, but a bird on the left keeps heading right, unlike the one above.
    left->OnActivated();
    EXPECT_GT(left->Move(kDt, 0).x, 0);
}

TEST_F(MovesFixture, TheSidewaysApproachKeepsItsInvertedSenseOnceGivenALeftTarget) {
    auto* move = Make<VelocityXOverDeltaYMove>({0, 5, 0});
    move->velocityX = kOne;
    move->SetTargetPosition({2, 0, 0});
    move->OnActivated();
    EXPECT_GT(move->Move(kDt, 0).x, 0);
    // The same move is used for all three targets on purpose: the inversion is kept on the move
    // and outlasts an activation. The bird stays at (0, 5), so the last target lies to its right
    // again and x still runs left.
    move->SetTargetPosition({-2, 0, 0});
    move->OnActivated();
    EXPECT_LT(move->Move(kDt, 0).x, 0);
    move->SetTargetPosition({2, 0, 0});
    move->OnActivated();
    EXPECT_LT(move->Move(kDt, 0).x, 0);
}

TEST_F(MovesFixture, AVelocityRunGoesFasterAtHigherDifficultyAndWaitsOutTheBlend) {
    struct Case {
        int difficulty;
        float blending;
        float timerAfterOneSecond;
    };
    // The timer advances by dt × factor × (1 - blending). Over one second that is 2 at level 11,
    // 0.5 with half the blend left, and 0 while the blend is complete.
    for (const Case& c : std::vector<Case>{{1, 0, 1}, {11, 0, 2}, {1, 0.5f, 0.5f}, {1, 1, 0}}) {
        SetDifficulty(c.difficulty);
        auto* move = Make<VelocityOverTimeMove>({}, 1);
        move->OnActivated();
        // The returned steps are dropped, since the test is about the move's clock and not about
        // where the bird goes.
        for (int i = 0; i < 60; ++i) move->Move(kDt, c.blending);
        EXPECT_NEAR(move->timer, c.timerAfterOneSecond, 1e-4f) << c.difficulty << " " << c.blending;
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, FlyingAwayClimbsAtARandomAngleAndKeepsTheHeading) {
    struct Case {
        Vector3 velocity;
        float sign;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 0}, 1}, {{3, 1, 0}, 1}, {{-3, 1, 0}, -1}}) {
        auto* move = Make<FlyAwayMove>();
        // Set before the activation, which takes the side to fly to from the sign of this
        // velocity's x. A bird at rest counts as heading right.
        mover->velocity = c.velocity;
        move->OnActivated();
        const float x = move->velX.range.x;
        const float y = move->velY.range.x;
        EXPECT_EQ(engine::Mathf::Sign(x), c.sign);
        // Using the size of x folds a leftward heading onto the right, so one range of angles
        // serves both sides. A positive angle also means that the bird climbs.
        const float degrees = std::atan2(y, std::fabs(x)) * engine::Mathf::Rad2Deg;
        EXPECT_GE(degrees, 22.5f - 1e-3f);
        EXPECT_LE(degrees, 67.5f + 1e-3f);
        // The depth part may have either sign, so its size is what is checked.
        const float z = std::fabs(move->velZ.range.x);
        EXPECT_GE(z, 0.4f);
        EXPECT_LE(z, 0.7f);
        engine::Destroy(mover->gameObject());
    }
}

TEST_F(MovesFixture, FlyAwaysSeededAlikeDriftAlike) {
    auto* a = Make<FlyAwayMove>();
    auto* b = Make<FlyAwayMove>();
    // Seeded before the activation, because that is when the random values are drawn.
    a->SetSeed(7);
    b->SetSeed(7);
    a->OnActivated();
    b->OnActivated();
    EXPECT_EQ(a->velZ.range.x, b->velZ.range.x);
}

TEST_F(MovesFixture, APathIsFlownStraightPointToPointAndStaysFinished) {
    auto* move = Make<PathMove>({0, 0, 0});
    move->Path = {{1, 0, 0}, {1, 1, 0}};
    move->OnActivated();
    Fly(*move, 4);
    // The two legs are 2 units in all, about a second at speed 2, so four seconds are ample. An
    // index equal to the number of points marks the path as finished.
    EXPECT_EQ(move->currentTargetIndex, 2);
    const Vector3 end = Where();
    EXPECT_NEAR(end.x, 1, 0.2f);
    EXPECT_NEAR(end.y, 1, 0.2f);
    // Activating again does not rewind a finished path, so the bird stays where it is.
    move->OnActivated();
    EXPECT_EQ(move->Move(kDt, 0), Vector3::zero());

    auto* empty = Make<PathMove>();
    // With no points the path is finished from the start, and a frame returns a zero step.
    empty->OnActivated();
    EXPECT_EQ(empty->Move(kDt, 0), Vector3::zero());
}

TEST_F(MovesFixture, UniformAccelerationIgnoresTheMoverSpeedAndAimsAtTheMiddle) {
    // A mover speed of 50 would carry the bird far past the expected place if it had any influence
    // on this move.
    auto* move = Make<UAMMove>({-3, 0, 0}, 50);
    move->initialVelocity = 1;
    move->acceleration = 2;
    move->direction = {-2, 0, 0};
    move->autoAdjustDirX = true;
    move->OnActivated();
    // Activation brings the direction to length 1 and, with autoAdjustDirX set, points it at the
    // middle: the bird is at x = -3, so x has to be positive.
    EXPECT_EQ(move->direction, Vector3(1, 0, 0));
    Fly(*move, 1);
    // 1 × 1 + 2 × 1² / 2, give or take a frame's worth of the acceleration.
    EXPECT_NEAR(Where().x, -3 + 2, 2 * kDt);
}

TEST_F(MovesFixture, AWobbleAddsUpToThePositionFunction) {
    auto* move = Make<FourierMove>({0, 0, 0});
    move->speed = 1.5f;
    move->scale = {2, 1};
    move->xParams = {{1, 0.3f}, {3, 1}};
    move->yParams = {{2, 0}};
    // With phases of 0.3 and 1 the function is not zero at time 0. The steps add up to the change
    // since then, so the starting value has to be taken off.
    const Vector3 start = move->PositionAt(0);
    Fly(*move, 2);
    const Vector3 expected = move->PositionAt(2) - start;
    EXPECT_LT(Vector3::Distance(Where(), expected), 1e-4f);
    move->PoolOnDestroy();
    // A copy going back to the pool must begin its next flight at time 0.
    EXPECT_EQ(move->totalTime, 0);

    move->randomized = true;
    move->randomDepth = {3, 2};
    move->PoolStart(false);
    // For a randomized wobble, randomDepth gives the number of sines on each axis, and the start
    // from the pool replaces the lists set above.
    EXPECT_EQ(move->xParams.size(), 3u);
    EXPECT_EQ(move->yParams.size(), 2u);
}

// Each frame's step is the change of the position function over it, bit for bit, whatever was
// changed between two frames (a frame starts where the last ended only while nothing did).
TEST_F(MovesFixture, AWobblesStepIsTheChangeOverTheFrameWhateverChangedBetweenFrames) {
    struct Case {
        const char* name;
        std::function<void(FourierMove&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", [](FourierMove&) {}},
        {"speed", [](FourierMove& m) { m.speed = 2.5f; }},
        {"scale", [](FourierMove& m) { m.scale.y = -0.5f; }},
        {"a frequency", [](FourierMove& m) { m.xParams[1].x = 0.7f; }},
        {"a phase to minus zero", [](FourierMove& m) { m.yParams[0].y = -0.0f; }},
        {"a sine more",
         [](FourierMove& m) {
             m.yParams.push_back({4, 1});
         }},
        {"many sines",
         [](FourierMove& m) {
             m.xParams.assign(6, {1.3f, 0.2f});
         }},
        {"back to the pool", [](FourierMove& m) { m.PoolOnDestroy(); }},
        {"time set back", [](FourierMove& m) { m.totalTime -= 2 * kDt; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* move = Make<FourierMove>();
        move->speed = 1.5f;
        move->scale = {2, 1};
        move->xParams = {{1, 0.3f}, {3, 1}};
        move->yParams = {{2, 0}};
        for (int frame = 0; frame < 4; ++frame) {
            // Two undisturbed frames go first, so that the change meets a move which has a
            // previous frame to continue from.
            if (frame == 2) c.change(*move);
            // Read after the change, as two of the cases alter totalTime themselves, and before
            // Move, which advances it.
            const float t = move->totalTime;
            const Vector3 expected = move->PositionAt(t + kDt) - move->PositionAt(t);
            const Vector3 step = move->Move(kDt, 0);
            // Comparing bytes is stricter than comparing floats: it tells 0 from -0, which ==
            // treats as equal.
            EXPECT_EQ(std::memcmp(&step, &expected, sizeof(Vector3)), 0) << "frame " << frame;
        }
    }
}

TEST_F(MovesFixture, LateralHopsCrossTowardTheFarSideAroundTheStartingHeight) {
    auto* move = Make<LateralMove>({-4, 3, 0});
    float lastX = -4;
    int above = 0;
    int below = 0;
    for (int hop = 0; hop < 6; ++hop) {
        // After a finished hop timer has already reached duration. Without this call the condition
        // below would hold at once on the old values and the flight would end after one frame.
        move->Move(kDt, 0); // plans the hop
        Fly(*move, 10, kDt, [&] { return move->timer >= move->duration; });
        // A hop covers 2 to 4 units. Six of them lead from x = -4 to at least 8, so the direction
        // holds even after the bird has crossed the middle.
        EXPECT_GT(Where().x, lastX + 2 - 1e-4f) << hop;
        EXPECT_LT(Where().x, lastX + 4 + 1e-4f) << hop;
        lastX = Where().x;
        (Where().y > 3 ? above : below)++;
        // Measured from the starting height of 3 and not from the previous hop, so the heights
        // cannot drift away over time.
        const float off = std::fabs(Where().y - 3);
        EXPECT_GE(off, 1 - 1e-4f) << hop;
        EXPECT_LE(off, 2 + 1e-4f) << hop;
    }
    // Six hops have to split evenly into three above and three below the starting height.
    EXPECT_EQ(above, 3);
    EXPECT_EQ(below, 3);
}

TEST_F(MovesFixture, AShapeTouchingATeleporterComesOutAtTheSameOffsetFromTheExit) {
    engine::GameObject* exit = engine::GameObject::Create("Exit");
    exit->transform()->SetPosition({10, 10, 0});
    engine::GameObject* portal = engine::GameObject::Create("Portal");
    portal->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    portal->AddComponent<Teleporter>()->outPortalTransform = exit->transform();

    Mover* bird = Bird("Teleported",
                       [](engine::GameObject& root) {
                           root.AddComponent<Teleport>();
                           root.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
                           auto* body = root.AddComponent<engine::Rigidbody>();
                           // Gravity would pull the bird down during the two frames and spoil the
                           // comparison of its height.
                           body->SetUseGravity(false);
                       },
                       {0.3f, 0, 0});
    engine.Step(kDt);
    engine.Step(kDt);
    // The bird touched the portal 0.3 to the right of its centre at the origin, so it comes out
    // 0.3 to the right of the exit at (10, 10).
    EXPECT_LT(Vector3::Distance(bird->transform()->position(), {10.3f, 10, 0}), 1e-4f);
    // The mover's pPosition has to jump along with the bird and must not stay behind at the
    // entrance.
    EXPECT_EQ(bird->pPosition, bird->transform()->position());
}

} // namespace
