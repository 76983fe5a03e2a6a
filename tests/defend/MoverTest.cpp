/*
 * Flies birds through real engine frames and checks how a Mover combines the moves of its current
 * objective into one step per frame. A typical test builds a bird from a template, steps the
 * engine once so the start step runs, activates an objective or calls SetMoves, and then compares
 * positions before and after further steps. Hand-overs between objectives carry the velocity
 * measured so far, so a blend test needs a bird that has already been flying. Difficulty sits on
 * the fixture's shared game manager and feeds the speed drawn at hand-out, so tests set it before
 * they build the bird.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "defend/AnimatedMove.h"
#include "defend/FourierMove.h"
#include "defend/Life.h"
#include "defend/PositionOverTimeMove.h"
#include "defend/RelativePositionOverTimeMove.h"
#include "defend/UAMMove.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "tests/defend/MovementFixture.h"

namespace {

using engine::Vector3;
using movementtest::kDt;
using movementtest::MovementFixture;

// A steady velocity that ignores the mover's speed.
void Steady(engine::GameObject& object, Vector3 velocity) {
    // UAMMove takes a direction and a scalar speed, so the velocity is split: {0, -2, 0} becomes
    // direction (0, -1, 0) with initialVelocity 2. A zero velocity gives initialVelocity 0, which
    // makes a move that is present but adds no step.
    auto* move = object.AddComponent<UAMMove>();
    move->direction = velocity.normalized();
    move->initialVelocity = velocity.magnitude();
}

// Handles into one bird, without ownership: the objectives sit on children of the mover's object,
// so none of the three pointers may be used once that object is destroyed.
struct TwoObjectives {
    Mover* mover = nullptr;
    MoveObjective* right = nullptr;
    MoveObjective* up = nullptr;
};

struct MoverFixture : MovementFixture {
    // Flies right at 1 unit/s for a second, with an upward objective ready to take over.
    TwoObjectives FlyingRight(float upBlendTime) {
        // The template's callback fills b by reference while Bird builds the copy, so the building
        // has to happen inside this call. Calling again registers the name with a callback bound
        // to the new b.
        TwoObjectives b;
        b.mover = Bird("TwoWays", [&](engine::GameObject& root) {
            b.right = AddObjective<MoveObjective>(root, "Right", [](engine::GameObject& o) {
                Steady(o, {1, 0, 0});
            });
            b.up = AddObjective<MoveObjective>(
                root, "Up",
                [](engine::GameObject& o) {
                    Steady(o, {0, 1, 0});
                },
                upBlendTime);
        });
        engine.Step(kDt); // the hand-out's start step records the position
        // With -1 the hand-over lasts as long as the objective's own blendTime. The fade test
        // relies on this when it passes 1 as upBlendTime and then activates "Up" with -1.
        b.right->Activate(-1);
        // Sixty frames give the mover a settled measured velocity of (1, 0, 0), which is what
        // later hand-overs fade out.
        Run(1);
        return b;
    }
};

TEST_F(MoverFixture, TheSpeedFactorAndTheDrawnSpeedFollowTheDifficulty) {
    struct Case {
        int difficulty;
        float factor;
    };
    // The expected factors grow by a tenth per level above the first: level 2 gives 1 + 1 × 0.1 =
    // 1.1, and level 11 gives 1 + 10 × 0.1 = 2.
    for (const Case& c : std::vector<Case>{{1, 1.0f}, {2, 1.1f}, {11, 2.0f}}) {
        // Set before the bird is built, because the hand-out draws Speed with the factor of that
        // moment.
        SetDifficulty(c.difficulty);
        Mover* mover = Bird("Plain", [](engine::GameObject&) {});
        EXPECT_FLOAT_EQ(mover->GetSpeedFactor(), c.factor) << c.difficulty;
        // The speed is random, so the check is on its range: both bounds are scaled by the factor,
        // and at level 11 the draw lies between twice minSpeed and twice maxSpeed.
        EXPECT_GE(mover->Speed, mover->minSpeed * c.factor) << c.difficulty;
        EXPECT_LE(mover->Speed, mover->maxSpeed * c.factor) << c.difficulty;
    }
}

TEST_F(MoverFixture, ASeedDecidesTheSpeedDrawnAtTheNextHandOut) {
    Mover* first = Bird("SeededA", [](engine::GameObject&) {});
    Mover* second = Bird("SeededB", [](engine::GameObject&) {});
    // Seeding comes after the first hand-out, whose speeds were drawn without it. The two birds
    // can therefore be compared only after another trip through the pool.
    first->SetSeed(42);
    second->SetSeed(42);
    engine::GameObject* a = first->gameObject();
    engine::GameObject* b = second->gameObject();
    Pool::Destroy(a);
    Pool::Destroy(b);
    engine.Step(kDt);
    Mover* againA = Pool::Instantiate(*engine::Template::Find("SeededA"))->GetComponent<Mover>();
    Mover* againB = Pool::Instantiate(*engine::Template::Find("SeededB"))->GetComponent<Mover>();
    // Reuse matters to the result: the seed was set on this very component, and a newly built copy
    // would not carry it.
    EXPECT_EQ(againA, first); // the same copy, reused
    EXPECT_FLOAT_EQ(againA->Speed, againB->Speed);
}

TEST_F(MoverFixture, TheOldVelocityFadesOutOverTheBlendTimeShortenedByTheSpeedFactor) {
    struct Case {
        int difficulty;
        float factor;
        float secondsToFullWeight;
    };
    for (const Case& c : std::vector<Case>{{1, 1.0f, 1.0f}, {11, 2.0f, 0.5f}}) {
        SetDifficulty(c.difficulty);
        TwoObjectives b = FlyingRight(1);
        // Holds at level 11 as well, since the steady move uses its own initialVelocity. The
        // factor can therefore show up in the blend alone, not in the speeds being blended.
        EXPECT_NEAR(b.mover->Velocity().x, 1, 1e-4f);

        b.up->Activate(-1);
        Vector3 before = b.mover->transform()->position();
        engine.Step(kDt);
        Vector3 step = b.mover->transform()->position() - before;
        // The old weight drops by dt × factor / blend time each frame, and the trailing 1 is that
        // blend time. After one frame it is 1 - 1/60 = 0.983 at level 1 and 1 - 2/60 = 0.967 at
        // level 11; the new move gets the rest.
        const float oldWeight = 1 - kDt * c.factor / 1;
        EXPECT_NEAR(step.x, oldWeight * kDt, 1e-5f) << c.difficulty;
        EXPECT_NEAR(step.y, (1 - oldWeight) * kDt, 1e-5f) << c.difficulty;

        // One blended frame has already been flown, so a frame is taken off. At level 11 that
        // makes 1 + 29 = 30 frames of 2/60 each, which is exactly the whole blend.
        Run(c.secondsToFullWeight - kDt);
        EXPECT_NEAR(b.mover->blending, 0, 1e-5f) << c.difficulty;
        before = b.mover->transform()->position();
        engine.Step(kDt);
        step = b.mover->transform()->position() - before;
        // With the fade complete, a frame is the upward move's full step and nothing is left of
        // the old sideways velocity.
        EXPECT_NEAR(step.x, 0, 1e-7f) << c.difficulty;
        EXPECT_NEAR(step.y, kDt, 1e-6f) << c.difficulty;
        engine::Destroy(b.mover->gameObject());
    }
}

TEST_F(MoverFixture, WithoutABlendTimeTheNewMovesTakeOverAtOnce) {
    // Zero and negative times both mean no blend. Used as a divisor as in the fade test, -1 would
    // raise the old weight to 1 + 1/60 where it has to be 0.
    for (float blendTime : {0.0f, -1.0f}) {
        TwoObjectives b = FlyingRight(blendTime);
        b.up->Activate(-1);
        const Vector3 before = b.mover->transform()->position();
        engine.Step(kDt);
        const Vector3 step = b.mover->transform()->position() - before;
        EXPECT_NEAR(step.x, 0, 1e-6f) << blendTime;
        EXPECT_NEAR(step.y, kDt, 1e-6f) << blendTime;
        engine::Destroy(b.mover->gameObject());
    }
}

TEST_F(MoverFixture, AnEmptySetOfMovesDriftsOnTheOldVelocityUntilItFades) {
    TwoObjectives b = FlyingRight(0);
    // Calling SetMoves directly, past the objectives, leaves the fading old velocity as the sole
    // source of motion. The blend time comes from the argument.
    b.mover->SetMoves({}, 0.5f);
    const Vector3 start = b.mover->transform()->position();
    Run(1);
    // Frame by frame the weights run 29/30, 28/30, down to 0 and sum to 14.5. That is 14.5/60 =
    // 0.242 units, a little under the ideal 0.25 and inside the tolerance.
    const float drift = b.mover->transform()->position().x - start.x;
    // A linear fade over 0.5 s covers about half of 0.5 s at the old speed.
    EXPECT_NEAR(drift, 0.25f, 0.02f);
    // The fade ends halfway through the second that was run, so by now the bird has been at rest
    // for many frames and measures zero.
    EXPECT_NEAR(b.mover->Velocity().x, 0, 1e-6f);
}

TEST_F(MoverFixture, APausedMoverStandsStillAndMeasuresNoVelocity) {
    TwoObjectives b = FlyingRight(0);
    b.mover->PauseMove();
    const Vector3 start = b.mover->transform()->position();
    Run(0.5f);
    // Compared exactly: a pause has to add no step, not merely a small one.
    EXPECT_EQ(b.mover->transform()->position(), start);
    EXPECT_EQ(b.mover->Velocity(), Vector3::zero());
    EXPECT_EQ(b.mover->Direction(), Vector3::zero());
    // Resuming needs no new activation. The moves that were set before the pause are still in
    // place and bring the velocity back to 1.
    b.mover->ResumeMove();
    Run(0.5f);
    EXPECT_NEAR(b.mover->Velocity().x, 1, 1e-4f);
}

TEST_F(MoverFixture, AFrozenFrameKeepsTheLastVelocityFinite) {
    TwoObjectives b = FlyingRight(1);
    // A time scale of 0 makes frames of zero length. A velocity taken as distance over time would
    // be 0 / 0 in such a frame, so the last measured one has to be kept.
    engine::Time::SetTimeScale(0);
    engine.Step(kDt);
    EXPECT_NEAR(b.mover->Velocity().x, 1, 1e-4f);
    // A change of moves during the pause copies the kept velocity.
    b.up->Activate(-1);
    engine.Step(kDt);
    // A NaN picked up by this hand-over would stay hidden while time stands still and then spread
    // into the position through the blend. The blend time of 1 keeps the old velocity in use for
    // the frame after the pause.
    EXPECT_TRUE(movementtest::Finite(b.mover->lastVelChange));
    EXPECT_NEAR(b.mover->lastVelChange.x, 1, 1e-4f);
    // Time has to run again before the last check, because a frozen frame would not move the bird
    // by the blended velocity.
    engine::Time::SetTimeScale(1);
    engine.Step(kDt);
    EXPECT_TRUE(movementtest::Finite(b.mover->transform()->position()));
}

TEST_F(MoverFixture, ADeathPausesTheMoverOnlyWhenItShould) {
    for (bool stop : {true, false}) {
        TwoObjectives b = FlyingRight(0);
        b.mover->stopOnDiying = stop;
        // The handler is called by hand, so the bird needs no Life component. The arguments are
        // the same in both passes and stopOnDiying alone decides the outcome.
        b.mover->OnDeath(b.mover->gameObject(), true);
        EXPECT_EQ(b.mover->pausedMove, stop);
        engine::Destroy(b.mover->gameObject());
    }
}

TEST_F(MoverFixture, AnActiveAnimatedMoveSuppressesTheOtherMovesAndTheBlend) {
    MoveObjective* animated = nullptr;
    Mover* mover = Bird("Animated", [&](engine::GameObject& root) {
        animated = AddObjective<MoveObjective>(
            root, "Anim",
            [](engine::GameObject& o) {
                // This move would carry the bird 0.5 units to the right in the half second below,
                // so a position still at zero shows that it was suppressed.
                Steady(o, {1, 0, 0});
                // Switched off to keep the bird around for the checks; the clip test below leaves
                // AutoKill at its default and sees the bird die.
                o.AddComponent<AnimatedMove>()->AutoKill = false;
            },
            1);
    });
    engine.Step(kDt);
    animated->Activate(-1);
    EXPECT_NE(mover->animatedMove, nullptr);
    Run(0.5f);
    // The bird now hangs under the anchor at the target; nothing moved it.
    EXPECT_EQ(mover->transform()->position(), Vector3::zero());
    // An assertion that stops the test, because the next line dereferences the parent. The
    // anchor's name is built from the objective's object, "Anim", plus a suffix.
    ASSERT_NE(mover->transform()->parent(), nullptr);
    EXPECT_EQ(mover->transform()->parent()->gameObject()->name(), "Anim_animRoot");
}

// The clip moves the bird relative to its anchor at the target, wherever the bird was when the
// move began; once it has played the bird dies.
TEST_F(MoverFixture, AnAnimatedMovesClipCarriesTheBirdFromItsAnchorAndEndsItsLife) {
    // The "Swoop" state lasts one second and moves x from 0 to 2 and y from 0 to -1, so at time t
    // the offset from the anchor is (2t, -t).
    const auto controller = engine::AnimatorController::Create(
        {"Swoop",
         {{.name = "Speed", .defaultFloat = 1}},
         {{"Base",
           1,
           {{"Idle", 1.0f, true},
            {.name = "Swoop",
             .length = 1,
             .speedParameter = "Speed",
             .moveX = engine::AnimationCurve::Linear(0, 0, 1, 2),
             .moveY = engine::AnimationCurve::Linear(0, 0, 1, -1)}}}}});
    // Both starts share the same expected positions, which shows that the place where the bird
    // began has no influence on the clip's path.
    for (const Vector3 start : {Vector3{0, 0, 0}, Vector3{5, 5, 0}}) {
        MoveObjective* objective = nullptr;
        AnimatedMove* move = nullptr;
        Mover* mover = Bird(
            "Clip" + std::to_string(start.x),
            [&](engine::GameObject& root) {
                root.AddComponent<engine::Animator>()->SetRuntimeAnimatorController(controller);
                root.AddComponent<Life>();
                objective = AddObjective<MoveObjective>(root, "Clip", [&](engine::GameObject& o) {
                    move = o.AddComponent<AnimatedMove>();
                    move->clip = "Swoop";
                });
            },
            start);
        // Records the killed flag of each death, so one comparison at the end checks both how many
        // deaths there were and of which sort.
        std::vector<bool> deaths;
        mover->GetComponent<Life>()->RegisterToOnDeathEvent(
            [&deaths](engine::GameObject*, bool killed) { deaths.push_back(killed); }, nullptr);
        engine.Step(kDt);
        // Given before the activation, since the activated move anchors the bird at this target.
        move->SetTargetPosition({1, 2, 0});
        objective->Activate(-1);
        // The move starts the clip 0.2 s in; half a second more brings it to 0.7.
        Run(0.5f);
        const Vector3 at = mover->transform()->position();
        // At clip time 0.7 the offset is (1.4, -0.7), added to the target (1, 2). The tolerance
        // leaves room for about one frame, in which x changes by 2/60 = 0.033.
        EXPECT_NEAR(at.x, 1 + 1.4f, 0.05f) << start.x;
        EXPECT_NEAR(at.y, 2 - 0.7f, 0.05f) << start.x;
        EXPECT_FALSE(move->TargetReached());
        // Brings the clip to 0.2 + 0.5 + 0.3 = 1.0, its end, where x is 1 + 2 = 3. The death must
        // not have come yet; it follows within the next tenth of a second.
        Run(0.3f);
        EXPECT_NEAR(mover->transform()->position().x, 3, 0.02f) << "at the clip's end";
        EXPECT_TRUE(deaths.empty());
        Run(0.1f);
        EXPECT_EQ(deaths, std::vector<bool>{false}) << "dies once, not as a kill; " << start.x;
    }
}

TEST_F(MoverFixture, AMoveNeverStoresAZeroSpeed) {
    UAMMove* move = engine::GameObject::Create("Move")->AddComponent<UAMMove>();
    EXPECT_GT(move->Speed(), 0);
    // A zero has to be turned away because speed serves as a divisor: a position run, for one,
    // lasts its distance divided by its speed.
    move->SetSpeed(0);
    EXPECT_GT(move->Speed(), 0);
    move->SetSpeed(3);
    EXPECT_EQ(move->Speed(), 3);
}

struct Counter {
    int calls = 0;
};

TEST_F(MoverFixture, ATargetedObjectiveCallsBackEveryFrameWhileItsMovesAreThere) {
    TargetedMoveObjective* objective = nullptr;
    Mover* mover = Bird("Targeted", [&](engine::GameObject& root) {
        // No targetable moves: always "there" while active.
        objective = AddObjective<TargetedMoveObjective>(
            root, "Stay", [](engine::GameObject& o) { Steady(o, {}); });
    });
    engine.Step(kDt);
    Counter counter;
    // The callback is stored before the activation and must stay silent until then. It refers to
    // the local counter, which has to outlive the frames run below.
    objective->SetTargetPosition({1, 1, 0}, [&counter] { ++counter.calls; });
    engine.Step(kDt);
    EXPECT_EQ(counter.calls, 0); // not active yet
    objective->Activate(-1);
    Run(5 * kDt);
    // One call per frame, five frames, five calls: being at the target is reported continuously
    // and not just on arrival.
    EXPECT_EQ(counter.calls, 5);
    (void)mover;
}

TEST_F(MoverFixture, ALoopingObjectiveRestartsOnlyThroughItsCallback) {
    // A one-second hop to the right, reached when it has run.
    LoopeableMoveObjective* objective = nullptr;
    Mover* mover = Bird("Looping", [&](engine::GameObject& root) {
        objective = AddObjective<LoopeableMoveObjective>(root, "Hop", [](engine::GameObject& o) {
            auto* hop = o.AddComponent<RelativePositionOverTimeMove>();
            hop->time = 1;
            hop->defaultOffset = {1, 0, 0};
            hop->positionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        });
    });
    engine.Step(kDt);
    objective->Activate(-1);
    // Twice the hop's length, yet the bird ends one unit along: without a callback a finished hop
    // is not started again.
    Run(2);
    EXPECT_NEAR(mover->transform()->position().x, 1, 1e-4f); // stopped at its target

    int calls = 0;
    // Setting the callback is what makes the finished hop restart, from wherever the bird then is.
    objective->onTargetReachedCallback = [&calls] { ++calls; };
    Run(2.5f);
    // Restarted at once, then after each one-second hop.
    EXPECT_GE(calls, 2);
    // In 2.5 seconds the restarts fall near 0, 1 and 2 seconds; the range allows for one slipping
    // past the end. The bird goes from x = 1 to about 3.5, midway through its third new hop.
    EXPECT_LE(calls, 3);
    EXPECT_GT(mover->transform()->position().x, 3);
    EXPECT_LT(mover->transform()->position().x, 4);

    objective->StopLooping();
    Run(1);
    const float x = mover->transform()->position().x;
    EXPECT_NEAR(x, 4, 1e-3f); // the hop under way ends, no new one starts
    Run(1);
    // Exact equality, as a finished hop has to contribute nothing at all.
    EXPECT_EQ(mover->transform()->position().x, x);
}

TEST_F(MoverFixture, AMoveHandedToAnotherMoverRunsFromWhereItsOwnObjectIs) {
    // A mover hands its own transform to its own moves only: a move of a loose object, or of
    // another bird, runs from its object's place as it would on its own, not from this bird's.
    struct Case {
        const char* name;
        std::function<PositionOverTimeMove*(MoverFixture&)> make;
    };
    const auto aimed = [](engine::GameObject& o) {
        auto* move = o.AddComponent<PositionOverTimeMove>();
        // Straight-line progress on each axis makes the speed constant, so the first frame's step
        // can be predicted exactly.
        move->posX = move->posY = move->posZ = engine::AnimationCurve::Linear(0, 0, 1, 1);
        move->targetPosition = {10, 2, 0};
        return move;
    };
    const std::vector<Case> cases{
        {"a loose object's",
         [&](MoverFixture&) {
             engine::GameObject* loose = engine::GameObject::Create("Loose");
             loose->transform()->SetPosition({10, 0, 0});
             return aimed(*loose);
         }},
        {"another bird's",
         [&](MoverFixture& f) {
             PositionOverTimeMove* move = nullptr;
             f.Bird("Lender",
                    [&](engine::GameObject& root) {
                        AddObjective<MoveObjective>(
                            root, "Toward", [&](engine::GameObject& o) { move = aimed(o); });
                    },
                    {10, 0, 0});
             return move;
         }},
    };
    for (const Case& c : cases) {
        Mover* borrower = Bird("Borrower", [](engine::GameObject&) {}, {0, 5, 0});
        const engine::Ref<BaseMove> move = c.make(*this);
        // Lets the start steps of the borrower, and of the lending bird where there is one, run
        // before the move changes hands.
        engine.Step(kDt);
        borrower->SetMoves({&move, 1}, 0);
        engine.Step(kDt);
        // From (10, 0, 0) straight up to (10, 2, 0) at the speed the mover hands its moves.
        const Vector3 at = borrower->transform()->position();
        // Had the move started from the borrower at (0, 5, 0), it would have headed along (10, -3)
        // and x would have changed. The correct run is 2 units long and lasts 2 / Speed, so one
        // frame covers dt × Speed.
        EXPECT_NEAR(at.x, 0, 1e-5f) << c.name;
        EXPECT_NEAR(at.y, 5 + kDt * borrower->Speed, 1e-5f) << c.name;
    }
}

TEST_F(MoverFixture, EachSetOfMovesIsSteppedByItsOwnKindsOfMove) {
    // Sets whose moves are of other kinds, or in another order, take turns: every frame each
    // move takes its own kind's step, however the last set's moves were stepped.
    std::vector<FourierMove*> wobbles;
    const auto addWobble = [&wobbles](engine::GameObject& o) {
        auto* wobble = o.AddComponent<FourierMove>();
        wobble->scale = {0.5f, 0.25f};
        wobble->xParams = {{1, 0.3f}};
        wobble->yParams = {{2, 0}};
        wobbles.push_back(wobble);
    };
    MoveObjective* steady = nullptr;
    MoveObjective* wobbling = nullptr;
    MoveObjective* both = nullptr;
    Mover* mover = Bird("Turns", [&](engine::GameObject& root) {
        steady = AddObjective<MoveObjective>(root, "Steady", [](engine::GameObject& o) {
            Steady(o, {1, 0, 0});
        });
        wobbling = AddObjective<MoveObjective>(root, "Wobble", addWobble);
        both = AddObjective<MoveObjective>(root, "Both", [&](engine::GameObject& o) {
            addWobble(o);
            Steady(o, {0, -2, 0});
        });
    });
    // The turns below index this list, which the builders fill in order: entry 0 belongs to
    // "Wobble" and entry 1 to "Both".
    ASSERT_EQ(wobbles.size(), 2u);
    engine.Step(kDt);
    struct Turn {
        MoveObjective* objective;
        FourierMove* wobble; // the set's wobble, if any
        Vector3 steady;      // what its steady move adds a frame
    };
    const std::vector<Turn> turns{{steady, nullptr, {kDt, 0, 0}},
                                  {wobbling, wobbles[0], {}},
                                  {both, wobbles[1], {0, -2 * kDt, 0}},
                                  {steady, nullptr, {kDt, 0, 0}},
                                  {both, wobbles[1], {0, -2 * kDt, 0}}};
    for (size_t i = 0; i < turns.size(); ++i) {
        const Turn& turn = turns[i];
        // A blend of 0 makes the new set count in full from its first frame, so no remainder of
        // the previous set enters the expected step.
        turn.objective->Activate(0);
        for (int frame = 0; frame < 3; ++frame) {
            const Vector3 before = mover->transform()->position();
            // Read before the engine steps, because the step advances totalTime and the expected
            // change starts at the old time.
            const float from = turn.wobble != nullptr ? turn.wobble->totalTime : 0;
            engine.Step(kDt);
            Vector3 expected = turn.steady;
            if (turn.wobble != nullptr)
                expected += turn.wobble->PositionAt(from + kDt) - turn.wobble->PositionAt(from);
            const Vector3 step = mover->transform()->position() - before;
            EXPECT_NEAR(step.x, expected.x, 1e-6f) << i << " " << frame;
            EXPECT_NEAR(step.y, expected.y, 1e-6f) << i << " " << frame;
        }
    }
}

TEST_F(MoverFixture, AMoverUnderAParentMovesItsOwnObjectOnly) {
    engine::GameObject* parent = engine::GameObject::Create("Formation");
    parent->transform()->SetPosition({1, 2, 0});
    engine::GameObject* member = engine::GameObject::Create("Member");
    member->transform()->SetParent(parent->transform(), false);
    member->transform()->SetLocalPosition({0.5f, 0, 0});
    auto* mover = member->AddComponent<Mover>();
    engine::GameObject* right = engine::GameObject::Create("Right");
    right->transform()->SetParent(member->transform(), false);
    Steady(*right, {1, 0, 0});
    const engine::Ref<BaseMove> move = right->GetComponent<BaseMove>();
    // This mover was added by hand and not handed out by the pool, so it is told its place: the
    // parent's (1, 2) plus the local 0.5 gives (1.5, 2) in world space.
    mover->ResetMoverToPosition({1.5f, 2, 0});
    engine.Step(kDt);
    mover->SetMoves({&move, 1}, 0);
    Run(0.5f);
    EXPECT_EQ(parent->transform()->position(), Vector3(1, 2, 0));
    // Half a second at 1 unit/s takes x from 1.5 to 2, while the parent's position has to stay
    // exactly as it was.
    EXPECT_NEAR(mover->transform()->position().x, 2, 1e-4f);
    EXPECT_NEAR(mover->Velocity().x, 1, 1e-3f);
}

TEST_F(MoverFixture, AnObjectiveWithoutAMoverRemovesItsObject) {
    const engine::Template& t = engine::Template::Register("Orphan", [](engine::GameObject& root) {
        root.AddComponent<UAMMove>();
        root.AddComponent<MoveObjective>();
    });
    // Held through a Ref because it compares equal to nullptr once the object is destroyed, which
    // a plain pointer would not do.
    engine::Ref<engine::GameObject> orphan = Pool::Instantiate(t);
    engine.Step(kDt);
    EXPECT_EQ(orphan, nullptr);
}

} // namespace

namespace {

TEST_F(MoverFixture, WithoutAGameManagerBirdsFlyAtTheFirstLevelsFactor) {
    // Removed at once, so that the hand-out below finds no manager. The fixture's manager pointer
    // must not be used after this, which rules out SetDifficulty for the rest of the test.
    engine::DestroyImmediate(manager->gameObject());
    Mover* mover = Bird("Unmanaged", [](engine::GameObject&) {});
    mover->initialSpeed = 1.5f;
    // Without a manager the factor is initialSpeed itself. It is changed after the hand-out and
    // still counts, so the factor is worked out when asked for.
    EXPECT_FLOAT_EQ(mover->GetSpeedFactor(), 1.5f);
}

} // namespace
