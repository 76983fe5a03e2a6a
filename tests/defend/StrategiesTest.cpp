/*
 * Runs the birds' attack strategies frame by frame and checks which movement objective is active,
 * where it leads and which avatar is chosen. StrategiesFixture lays out the scene, and the tests
 * build their birds from simple movement pieces, so decisions are checked apart from elaborate
 * flight paths. Usually a first step lets a bird start; then a test reads its fields, calls
 * Attack, Abort or NextWaypoint directly, or sends a capture through GameEventDispatcher. The
 * common birds share one static attack time, which SetUp resets. Later tests return birds to the
 * Pool and check that reuse sets them off again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarSlot.h"
#include "core/LevelController.h"
#include "core/LevelItem.h"
#include "core/ScreenAutoKill.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/Bullet.h"
#include "defend/CircularMove.h"
#include "defend/DirectAttackStrategy.h"
#include "defend/EnemiesFlightArea.h"
#include "defend/FlyAwayMove.h"
#include "defend/Life.h"
#include "defend/PositionOverTimeMove.h"
#include "defend/PurpleBirdStrategy.h"
#include "defend/RangedAttackStrategy.h"
#include "defend/RedBirdStrategy.h"
#include "defend/SingleMovementStrategy.h"
#include "defend/VelocityOverTimeMove.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "tests/defend/MovementFixture.h"

namespace {

using engine::Vector3;
using movementtest::kDt;

// Straight at the target at the mover's speed.
void Straight(engine::GameObject& o) {
    // The same 0 to 1 line on the three axes keeps the bird on the straight line from start to
    // target: halfway in time is halfway on each axis.
    auto* move = o.AddComponent<PositionOverTimeMove>();
    move->posX = move->posY = move->posZ = engine::AnimationCurve::Linear(0, 0, 1, 1);
}

void Upward(engine::GameObject& o) {
    // Serves escape and fly-away objectives, where the tests ask whether the objective is active
    // and not where it leads.
    auto* move = o.AddComponent<VelocityOverTimeMove>();
    move->velX.range = {0, 0};
    move->velY.range = {1, 0};
}

// A flight area of 8 × 6 around (0, 6) and four avatars on the tower at y = 0.
struct StrategiesFixture : movementtest::MovementFixture {
    // Ordered from left to right, at x = -3, -1, 1 and 3. Index i here is also the avatar standing
    // in manager->avatarSlots[i].
    std::vector<Avatar*> avatars;
    LevelController* levels = nullptr;
    // The level controller is given a pointer to this area, so it has to live as long as the
    // fixture.
    LevelArea wave{LevelItem::Type::WaveYellow, 0, 30};

    void SetUp() override {
        // The base comes first, because the manager used below is set up there.
        MovementFixture::SetUp();
        // The attack time is static and outlives a test; a value left by one test would hold back
        // the birds of the next.
        BirdRndAttackStrategy::lastAttackTime = std::numeric_limits<float>::lowest();
        engine::GameObject* area = engine::GameObject::Create("FlightArea");
        area->transform()->SetPosition({0, 6, 0});
        // With its centre at (0, 6) the area covers x from -4 to 4 and y from 3 to 9.
        area->AddComponent<EnemiesFlightArea>()->gameArea.size = {8, 6, 0};
        levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        // The tests need no more than CurrentArea from the controller and set it by hand through
        // InWave, so the component itself stays disabled.
        levels->SetEnabled(false);
        for (float x : {-3.0f, -1.0f, 1.0f, 3.0f}) {
            engine::GameObject* place = engine::GameObject::Create("Slot");
            place->transform()->SetPosition({x, 0, 0});
            auto* slot = place->AddComponent<AvatarSlot>();
            manager->avatarSlots.emplace_back(slot);
            auto* avatar = engine::GameObject::Create("Avatar")->AddComponent<Avatar>();
            slot->Avatar(avatar);
            avatars.push_back(avatar);
        }
        engine.Step(kDt); // past the first instant, when no avatar can be taken yet
    }
    // A null area means that no wave is on.
    void InWave(bool on) { levels->CurrentArea = on ? &wave : nullptr; }

    // The default start lies left of the flight area, whose edge is at x = -4, so the first
    // roaming point leads the bird inward.
    BirdRndAttackStrategy* CommonBird(const std::string& name, Vector3 at = {-6, 8, 0}) {
        Mover* mover = Bird(
            name,
            [](engine::GameObject& root) {
                root.AddComponent<AvatarCapturer>();
                auto* s = root.AddComponent<BirdRndAttackStrategy>();
                s->flyAreaObjective = AddObjective<LoopeableMoveObjective>(root, "Roam", Straight);
                s->avatarCaptureObjective =
                    AddObjective<TargetedMoveObjective>(root, "Dive", Straight);
                s->escapeObjective = AddObjective<MoveObjective>(root, "Escape", Upward);
                // The lambda is generic, so the type of its argument is a dependent one, and the
                // call of a member template needs the template keyword.
                s->flyAwayObjective = AddObjective<MoveObjective>(
                    root, "FlyAway", [](auto& o) { o.template AddComponent<FlyAwayMove>(); });
            },
            at);
        return mover->GetComponent<BirdRndAttackStrategy>();
    }
    // Works for birds whose roaming objective was built with Straight, since it reads the waypoint
    // from that PositionOverTimeMove. The result is the point the bird is heading for, not where
    // it is.
    static Vector3 RoamTarget(BirdRndAttackStrategy* bird) {
        return bird->flyAreaObjective->GetComponent<PositionOverTimeMove>()->targetPosition;
    }
};

// Difficulty moves the chance from 0.2 at 1 to 0.4 at 11 and leaves the cooldown alone. A wave
// makes both half as favourable again to the birds: 0.2 * 1.5 = 0.3, 0.4 * 1.5 = 0.6, and the
// cooldown drops from 1 s to 1 / 1.5, about 0.667 s.
TEST_F(StrategiesFixture, TheCommonBirdsChanceAndSharedCooldownFollowDifficultyAndWaves) {
    struct Case {
        int difficulty;
        bool wave;
        float chance;
        float cooldown;
    };
    for (const Case& c : std::vector<Case>{{1, false, 0.2f, 1},
                                           {11, false, 0.4f, 1},
                                           {1, true, 0.3f, 1 / 1.5f},
                                           {11, true, 0.6f, 1 / 1.5f}}) {
        // Difficulty and wave are set before the bird exists, so its first frame already sees
        // them.
        SetDifficulty(c.difficulty);
        InWave(c.wave);
        BirdRndAttackStrategy* bird = CommonBird("Common");
        engine.Step(kDt);
        EXPECT_NEAR(bird->usingAttackProbability, c.chance, 1e-5f) << c.difficulty << c.wave;
        const float now = engine::Time::time();
        // Brackets the cooldown from both sides by a hundredth of a second. In a wave, an attack
        // about 0.657 s ago still blocks and one about 0.677 s ago no longer does.
        BirdRndAttackStrategy::lastAttackTime = now - c.cooldown + 0.01f;
        EXPECT_FALSE(bird->CooldownOver()) << c.difficulty << c.wave;
        BirdRndAttackStrategy::lastAttackTime = now - c.cooldown - 0.01f;
        EXPECT_TRUE(bird->CooldownOver()) << c.difficulty << c.wave;
        engine::Destroy(bird->gameObject());
        // The step lets the destroyed bird go before the next case builds its own.
        engine.Step(kDt);
    }
}

TEST_F(StrategiesFixture, AOneSecondRollCountsOnlyUnblockedTime) {
    BirdRndAttackStrategy* bird = CommonBird("Roller");
    engine.Step(kDt);
    // The first attack of a run is not held back.
    EXPECT_TRUE(bird->CooldownOver());
    // With a certain roll, timing alone decides when the attack comes.
    bird->usingAttackProbability = 1;
    BirdRndAttackStrategy::lastAttackTime = engine::Time::time();
    // The first step may already have gathered a little time, so the check compares with this
    // value and not with zero.
    const float gathered = bird->timer;
    Run(0.9f); // the cooldown blocks: nothing gathers
    EXPECT_EQ(bird->timer, gathered);
    Run(0.15f + 0.8f); // over after 0.1 s, then 0.85 s gathered
    EXPECT_FALSE(bird->attacking);
    // The 0.85 s gathered before and these 0.2 s make 1.05 s, past the one second a roll needs.
    // The attack then switches on the dive and the capturer together.
    Run(0.2f);
    EXPECT_TRUE(bird->attacking);
    EXPECT_TRUE(bird->avatarCaptureObjective->IsActive());
    EXPECT_TRUE(bird->capturer->enabled());
}

TEST_F(StrategiesFixture, AttacksPickOnlyAvatarsThatStandReadyAndFailWithoutAny) {
    BirdRndAttackStrategy* bird = CommonBird("Picker");
    engine.Step(kDt);
    // Three avatars drop out, each for its own reason: one is falling, one is not targetable and
    // one no longer stands in its slot.
    avatars[0]->avatarDefend.currentState = AvatarDefend::States::Falling;
    avatars[1]->SetTargetable(false);
    manager->avatarSlots[2]->Avatar(nullptr);
    // The pick is random, so one draw would prove little. With a second candidate at even odds,
    // twenty draws would miss it about once in a million.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bird->GetRandomAvatar(), avatars[3]);
    avatars[3]->avatarDefend.currentState = AvatarDefend::States::Captured;
    // A failed attack must not touch the shared time, or it would hold back the other birds for a
    // dive that never took place.
    const float before = BirdRndAttackStrategy::lastAttackTime;
    EXPECT_FALSE(bird->Attack());
    EXPECT_EQ(BirdRndAttackStrategy::lastAttackTime, before); // no cooldown started
    EXPECT_FALSE(bird->attacking);
}

TEST_F(StrategiesFixture, ACaptureSendsEveryOtherEmptyHandedDiverBackToRoaming) {
    BirdRndAttackStrategy* catcher = CommonBird("Catcher");
    BirdRndAttackStrategy* other = CommonBird("Other");
    BirdRndAttackStrategy* carrier = CommonBird("Carrier");
    engine.Step(kDt);
    // Attack is called directly, so three birds can dive at the same moment without waiting for a
    // roll or for each other's cooldown.
    for (auto* b : {catcher, other, carrier}) ASSERT_TRUE(b->Attack());
    // Set by hand and without an event: this bird counts as carrying, which is what must keep the
    // capture below from calling it off.
    carrier->capturer->capturedAvatar = avatars[0];

    // The event reaches the three birds, and the second argument tells each whether it is the
    // catcher. The catcher escapes, an empty-handed diver gives up, and a bird with an avatar
    // carries on.
    GameEventDispatcher::AvatarCaptured(avatars[1], catcher->gameObject());
    EXPECT_FALSE(catcher->attacking);
    EXPECT_TRUE(catcher->escapeObjective->IsActive());
    EXPECT_NEAR(BirdRndAttackStrategy::lastAttackTime, engine::Time::time(), 1e-6f);

    EXPECT_FALSE(other->attacking);
    // The target is dropped and the capturer switched off as well, so a bird back on its roaming
    // path neither keeps its old choice nor grabs an avatar in passing.
    EXPECT_EQ(other->targetAvatar, nullptr);
    EXPECT_TRUE(other->flyAreaObjective->IsActive());
    EXPECT_FALSE(other->capturer->enabled());

    EXPECT_TRUE(carrier->attacking);
    EXPECT_TRUE(carrier->avatarCaptureObjective->IsActive());
}

TEST_F(StrategiesFixture, AnAbortedCarrierKeepsCarryingAndAnEmptyBirdFliesAway) {
    BirdRndAttackStrategy* carrier = CommonBird("Carrier");
    BirdRndAttackStrategy* empty = CommonBird("Empty");
    engine.Step(kDt);
    carrier->capturer->capturedAvatar = avatars[0];
    // The captured avatar and the event together put the carrier into its escape, which Abort must
    // then leave running.
    GameEventDispatcher::AvatarCaptured(avatars[0], carrier->gameObject());
    carrier->Abort();
    empty->Abort();
    EXPECT_TRUE(carrier->escapeObjective->IsActive());
    EXPECT_TRUE(empty->flyAwayObjective->IsActive());
    // What the birds hold decides the objective, but the rest of Abort is the same for both: the
    // aborted flag and an enabled ScreenAutoKill that counts the bird as shown.
    for (auto* b : {carrier, empty}) {
        EXPECT_TRUE(b->aborted);
        auto* autoKill = b->GetComponent<ScreenAutoKill>();
        ASSERT_NE(autoKill, nullptr);
        EXPECT_TRUE(autoKill->enabled());
        EXPECT_TRUE(autoKill->wasShown);
    }
    // The roll is made certain so that luck cannot explain a missing attack; the aborted flag has
    // to prevent it.
    empty->usingAttackProbability = 1;
    Run(2);
    EXPECT_FALSE(empty->attacking);
}

TEST_F(StrategiesFixture, AFormationSharingASeedMakesTheSameChoices) {
    // The two start on opposite sides, so equal targets show that a choice follows from the seed
    // and not from where the bird is.
    BirdRndAttackStrategy* a = CommonBird("LeadA", {-6, 8, 0});
    BirdRndAttackStrategy* b = CommonBird("LeadB", {6, 8, 0});
    // The seeds have to be set before the first step, because that step already draws the first
    // roaming point. From then on both birds must draw in the same order to stay in agreement:
    // first the point, then the avatar in Attack.
    a->SetRandomSeed(1234);
    b->SetRandomSeed(1234);
    engine.Step(kDt); // the hand-outs' start: both pick their first roaming point
    EXPECT_EQ(RoamTarget(a), RoamTarget(b));
    EXPECT_TRUE(a->Attack());
    EXPECT_TRUE(b->Attack());
    EXPECT_EQ(a->targetAvatar, b->targetAvatar);
}

TEST_F(StrategiesFixture, UnseededBirdsRepeatTheirChoicesInARunWithTheSameSeed) {
    std::vector<Vector3> firstPoints;
    for (int run = 0; run < 2; ++run) {
        // Resetting the shared generator before the birds are built makes the two runs alike. The
        // order of building matters too: the first bird of one run is compared with the first of
        // the other.
        engine::Random::InitState(77);
        BirdRndAttackStrategy* a = CommonBird("RunA");
        BirdRndAttackStrategy* b = CommonBird("RunB");
        engine.Step(kDt);
        if (run == 0) {
            firstPoints = {RoamTarget(a), RoamTarget(b)};
            EXPECT_NE(firstPoints[0], firstPoints[1]); // each bird draws for itself
        } else {
            EXPECT_EQ(RoamTarget(a), firstPoints[0]);
            EXPECT_EQ(RoamTarget(b), firstPoints[1]);
        }
        // Both birds are removed before the second run, so that it starts from the same scene as
        // the first.
        engine::Destroy(a->gameObject());
        engine::Destroy(b->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(StrategiesFixture, ARoamingBirdChainsPointsInsideTheFlightArea) {
    BirdRndAttackStrategy* bird = CommonBird("Roamer", {0, 6, 0});
    // Without attacks the bird stays on its roaming objective, and a change of target can mean
    // nothing but the next point.
    bird->enabledAttack = false;
    engine.Step(kDt);
    std::vector<Vector3> targets{RoamTarget(bird)};
    // Stops once four different targets in a row are collected. The limit of 1200 steps ends the
    // loop if the bird stops choosing new points.
    for (int i = 0; i < 20 * 60 && targets.size() < 4; ++i) {
        engine.Step(kDt);
        if (RoamTarget(bird) != targets.back()) targets.push_back(RoamTarget(bird));
    }
    ASSERT_GE(targets.size(), 4u);
    for (const Vector3& t : targets) EXPECT_TRUE(EnemiesFlightArea::Instance()->Contains(t));
}

// The bird at (2, 8) last flew down and right, so its next leg runs down and left through (2 - t,
// 8 - t). The leg after that turns back down and right and should pass through the capture point.
// For a capture at (0, 4) the two lines cross at t = 3, which is (-1, 5).
TEST_F(StrategiesFixture, APurpleBirdTakesTheCrossingOnlyBetweenItselfAndTheCapturePoint) {
    struct Case {
        std::string name;
        Vector3 capture;
        float longestLeg;
        bool taken;
        Vector3 crossing;
    };
    // The crossing at (-1, 5) is 3 * sqrt(2), about 4.24, away: within 5 but beyond 4. A capture
    // at (-4, 7) gives the crossing (-1.5, 4.5), below the capture point, and one at (6, 8) gives
    // (4, 10), above the bird. Both of those are within the length of 10, so their height alone
    // rules them out.
    const std::vector<Case> cases{
        {"taken", {0, 4, 0}, 5, true, {-1, 5, 0}},
        {"beyond the longest leg", {0, 4, 0}, 4, false, {}},
        {"below the capture point", {-4, 7, 0}, 10, false, {}},
        {"above the bird", {6, 8, 0}, 10, false, {}},
    };
    for (const Case& c : cases) {
        Mover* mover = Bird("Purple",
                            [](engine::GameObject& root) {
                                root.AddComponent<AvatarCapturer>();
                                auto* s = root.AddComponent<PurpleBirdStrategy>();
                                s->flyObjective =
                                    AddObjective<LoopeableMoveObjective>(root, "Fly", Straight);
                            },
                            {2, 8, 0});
        auto* purple = mover->GetComponent<PurpleBirdStrategy>();
        purple->flySegmentLenghtRange = {1, c.longestLeg};
        purple->prevDir = Vector3(1, -1, 0).normalized();
        avatars[0]->transform()->SetPosition(c.capture);
        purple->targetAvatar = avatars[0];
        // Called before any step, so the bird is still at (2, 8) with the direction set above.
        const Vector3 waypoint = purple->NextWaypoint();
        // A crossing that cannot be used also drops the target, and the bird flies an ordinary leg
        // instead.
        EXPECT_EQ(purple->targetAvatar != nullptr, c.taken) << c.name;
        if (c.taken) {
            EXPECT_LT(Vector3::Distance(waypoint, c.crossing), 1e-4f) << c.name;
        }
        // Either way the leg runs down and left.
        EXPECT_LT(waypoint.x, 2) << c.name;
        EXPECT_LT(waypoint.y, 8) << c.name;
        EXPECT_LT(purple->prevDir.x, 0) << c.name;
        engine::Destroy(mover->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(StrategiesFixture, APurpleBirdWhoseCrossingIsWhereItStandsKeepsAFiniteFlapSpeed) {
    Mover* mover = Bird("Purple",
                        [](engine::GameObject& root) {
                            root.AddComponent<AvatarCapturer>();
                            auto* s = root.AddComponent<PurpleBirdStrategy>();
                            s->flyObjective =
                                AddObjective<LoopeableMoveObjective>(root, "Fly", Straight);
                        },
                        {2, 8, 0});
    auto* purple = mover->GetComponent<PurpleBirdStrategy>();
    auto* animator = mover->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Create(
        {"Bird",
         {{"VisualSpeed", engine::AnimatorParameterType::Float, 1},
          {"Flap", engine::AnimatorParameterType::Trigger}},
         {{"Base", 1, {{"Fly", 1.0f, true, 1, "", {}}}}}}));
    purple->prevDir = Vector3(1, -1, 0).normalized();
    // The leg after this one, through the capture point, starts right where the bird is.
    avatars[0]->transform()->SetPosition({4, 6, 0});
    purple->targetAvatar = avatars[0];
    purple->NextWaypoint();
    // Catches both infinity and NaN, which a division involving a zero length could produce.
    EXPECT_TRUE(std::isfinite(animator->GetFloat("VisualSpeed")));
}

TEST_F(StrategiesFixture, APurpleBirdDivesTowardTheMiddleAndClimbsAwayWithItsCatch) {
    Mover* mover = Bird("Diver",
                        [](engine::GameObject& root) {
                            root.AddComponent<AvatarCapturer>();
                            auto* s = root.AddComponent<PurpleBirdStrategy>();
                            s->flyObjective =
                                AddObjective<LoopeableMoveObjective>(root, "Fly", Straight);
                        },
                        {5, 9, 0});
    // This bird starts at the right, beyond the area's edge at x = 4, so toward the middle means a
    // smaller x and downward a smaller y.
    auto* purple = mover->GetComponent<PurpleBirdStrategy>();
    engine.Step(kDt);
    EXPECT_EQ(purple->startPosition, Vector3(5, 9, 0));
    const Vector3 first =
        purple->flyObjective->GetComponent<PositionOverTimeMove>()->targetPosition;
    EXPECT_LT(first.x, 5);
    EXPECT_LT(first.y, 9);

    // The capturer is filled before the event goes out, so the strategy finds its catch in place
    // when it turns to the escape.
    purple->avatarCapturer->capturedAvatar = avatars[2];
    GameEventDispatcher::AvatarCaptured(avatars[2], mover->gameObject());
    EXPECT_TRUE(purple->escaping);
    EXPECT_GT(purple->prevDir.y, 0); // up from here on
    const Vector3 here = mover->transform()->position();
    // Read without a step in between: the capture itself must already have set a new waypoint
    // above the bird.
    const Vector3 up = purple->flyObjective->GetComponent<PositionOverTimeMove>()->targetPosition;
    EXPECT_GT(up.y, here.y);

    // The argument is not where the bird lands. It goes back to the startPosition checked above.
    purple->TeleportToPosition({100, 100, 0});
    EXPECT_EQ(mover->transform()->position(), Vector3(5, 9, 0));
}

// The entry point lies r outward and r above the avatar, with r from 1 to 4. For the avatar at (3,
// 0) and r = 2 that is (5, 2); a circle of radius 2 around (3, 2) then has the avatar at its
// lowest point. From the right side the way down is clockwise, from the left side
// counterclockwise.
TEST_F(StrategiesFixture, ARedBirdEntersOnTheOuterSideAndArcsThroughItsAvatar) {
    struct Case {
        int avatar;
        bool clockwise;
    };
    for (const Case& c : std::vector<Case>{{3, true}, {0, false}}) {
        Mover* mover = Bird(
            "Red",
            [](engine::GameObject& root) {
                root.AddComponent<AvatarCapturer>();
                auto* s = root.AddComponent<RedBirdStrategy>();
                s->entryObjective = AddObjective<TargetedMoveObjective>(root, "Entry", Straight);
                s->captureObjective = AddObjective<TargetedMoveObjective>(root, "Arc", [](auto& o) {
                    o.template AddComponent<CircularMove>()->anglePiMultiplier = 1;
                });
                s->escapeObjective = AddObjective<TargetedMoveObjective>(root, "Escape", Upward);
            },
            {0, 12, 0});
        auto* red = mover->GetComponent<RedBirdStrategy>();
        // Only the chosen avatar can be taken.
        for (Avatar* a : avatars) a->SetTargetable(a == avatars[static_cast<size_t>(c.avatar)]);
        engine.Step(kDt);
        const Vector3 capture = avatars[static_cast<size_t>(c.avatar)]->transform()->position();
        const Vector3 entry = red->entryTargetPosition;
        const float r = entry.y - capture.y;
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 4);
        // Outward means away from x = 0: the left avatar gets its entry further left, the right
        // one further right.
        EXPECT_FLOAT_EQ(entry.x, capture.x + (capture.x < 0 ? -r : r));

        float closest = 1e9f;
        for (int i = 0; i < 20 * 60 && !red->escapeObjective->IsActive(); ++i) {
            engine.Step(kDt);
            // Distances count during the arc alone, so the flight to the entry point cannot
            // satisfy the check.
            if (red->captureObjective->IsActive())
                closest =
                    std::min(closest, Vector3::Distance(mover->transform()->position(), capture));
        }
        auto* arc = red->captureObjective->GetComponent<CircularMove>();
        EXPECT_EQ(arc->clockwise, c.clockwise);
        EXPECT_NEAR(arc->radius, r, 0.05f);
        // The position is sampled once a step, so the nearest sample may lie a little beside the
        // avatar even when the arc runs through it.
        EXPECT_LT(closest, 0.1f);
        EXPECT_TRUE(red->escapeObjective->IsActive());
        engine::Destroy(mover->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(StrategiesFixture, BirdsWithoutAnAvatarToAttackLeave) {
    for (Avatar* a : avatars) a->SetTargetable(false);
    // The red bird gets a Life and the direct one does not, and they leave in different ways: one
    // through its life, the other by being destroyed.
    Mover* red = Bird("LonelyRed", [](engine::GameObject& root) {
        root.AddComponent<Life>();
        root.AddComponent<RedBirdStrategy>();
    });
    Mover* direct = Bird("LonelyDirect", [](engine::GameObject& root) {
        root.AddComponent<DirectAttackStrategy>();
    });
    // A Ref compares equal to null once its object is destroyed, so it can still be checked after
    // the steps below.
    engine::Ref<engine::GameObject> redObject = red->gameObject();
    engine::Ref<engine::GameObject> directObject = direct->gameObject();
    engine.Step(kDt);
    engine.Step(kDt);
    // The red bird dies away: its life hands it back to the pool, which puts it out of play.
    EXPECT_TRUE(redObject == nullptr || !redObject->activeInHierarchy());
    EXPECT_EQ(directObject, nullptr);
}

TEST_F(StrategiesFixture, ADirectAttackerFliesOneApproachAtTheHoldingPoint) {
    Mover* mover = Bird("Direct", [](engine::GameObject& root) {
        // The capture offset is where the bird holds an avatar, half a unit below itself. To bring
        // that point onto an avatar at (x, 0), the bird has to fly to (x, 0.5), hence the
        // subtraction at the end.
        root.AddComponent<AvatarCapturer>()->captureOffset = {0, -0.5f, 0};
        auto* s = root.AddComponent<DirectAttackStrategy>();
        // Two approaches to choose from; the strategy settles on one and keeps it in
        // animatedObjective.
        s->animatedObjectives = {AddObjective<TargetedMoveObjective>(root, "A", Straight),
                                 AddObjective<TargetedMoveObjective>(root, "B", Straight)};
    });
    auto* direct = mover->GetComponent<DirectAttackStrategy>();
    engine.Step(kDt);
    ASSERT_NE(direct->animatedObjective, nullptr);
    ASSERT_NE(direct->targetAvatar, nullptr);
    EXPECT_TRUE(direct->animatedObjective->IsActive());
    const Vector3 target =
        direct->animatedObjective->GetComponent<PositionOverTimeMove>()->targetPosition;
    EXPECT_EQ(target, direct->targetAvatar->transform()->position() - Vector3(0, -0.5f, 0));
}

// Counts the shots a bird's strategy fires.
struct CountingShooter : engine::Component, IShooter {
    int shots = 0;
    void Charge() override {}
    void Shoot() override { ++shots; }
    void Shoot(engine::Vector2, float) override { ++shots; }
    bool CanShoot() override { return true; }
    bool InChargeOrCooldown() override { return false; }
    void LookAt(Vector3) override {}
};

struct RangedFixture : StrategiesFixture {
    RangedAttackStrategy* Ranged(Vector3 at) {
        Mover* mover = Bird(
            "Ranged",
            [](engine::GameObject& root) {
                // The weapon hangs below the bird, as the game's birds carry it.
                engine::GameObject* gun = engine::GameObject::Create("Gun");
                gun->transform()->SetParent(root.transform(), false);
                gun->AddComponent<CountingShooter>();
                auto* s = root.AddComponent<RangedAttackStrategy>();
                s->flyAreaObjective = AddObjective<LoopeableMoveObjective>(root, "Legs", Straight);
            },
            at);
        return mover->GetComponent<RangedAttackStrategy>();
    }
};

TEST_F(RangedFixture, LegsAreDiagonalsThatTurnAtRightAnglesOrEndOverAnAvatar) {
    // Starts above and to the left of the area, so inward is right and down, at 45 degrees: both
    // parts have the size sqrt(0.5).
    RangedAttackStrategy* ranged = Ranged({-8, 12, 0});
    engine.Step(kDt);
    const Vector3 inward = ranged->prevDir;
    EXPECT_NEAR(std::fabs(inward.x), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(inward.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_GT(inward.x, 0);
    EXPECT_LT(inward.y, 0);

    ranged->transform()->SetPosition({0, 6, 0});
    // At 0 the leg is an ordinary one: a right-angled turn and a length from 1 to 4. At 1 further
    // down, the leg has to end over an avatar.
    ranged->attackProbability = 0;
    const Vector3 before = ranged->prevDir;
    const Vector3 waypoint = ranged->NextWaypoint();
    EXPECT_NEAR(Vector3::Dot(before, ranged->prevDir), 0, 1e-5f); // a right angle
    const float leg = Vector3::Distance(waypoint, {0, 6, 0});
    EXPECT_GE(leg, 1 - 1e-4f);
    EXPECT_LE(leg, 4 + 1e-4f);

    ranged->attackProbability = 1;
    const Vector3 toAvatar = ranged->NextWaypoint();
    ASSERT_NE(ranged->targetAvatar, nullptr);
    // Just x is compared, because the leg ends above the avatar and not at it.
    EXPECT_NEAR(toAvatar.x, ranged->targetAvatar->transform()->position().x, 1e-4f);
}

TEST_F(RangedFixture, ABirdThatStartsInsideTheAreaStillFliesLegs) {
    RangedAttackStrategy* ranged = Ranged({0, 6, 0});
    ranged->attackProbability = 0;
    engine.Step(kDt);
    // A bird outside can take its direction from the way in, but one already inside cannot. With a
    // zero direction there would be nothing to turn from, and its legs would have no length.
    EXPECT_NE(ranged->prevDir, Vector3::zero());
    Run(3);
    EXPECT_GT(Vector3::Distance(ranged->transform()->position(), {0, 6, 0}), 0.5f);
}

TEST_F(RangedFixture, ALegEndingOverAnAvatarHoldsTheBirdStillForTheShot) {
    RangedAttackStrategy* ranged = Ranged({0, 6, 0});
    Mover* mover = ranged->GetComponent<Mover>();
    auto* gun = ranged->GetComponentInChildren<CountingShooter>();
    engine.Step(kDt);
    ASSERT_EQ(ranged->weapon.get(), static_cast<IShooter*>(gun));
    // Marks the current leg as one that ends over an avatar, so that reaching the waypoint leads
    // to a shot.
    ranged->targetAvatar = avatars[1];
    // Reach the current waypoint at once.
    mover->ResetMoverToPosition(
        ranged->flyAreaObjective->GetComponent<PositionOverTimeMove>()->targetPosition);
    // A time far past the end of the move makes the next step treat the leg as finished.
    ranged->flyAreaObjective->GetComponent<PositionOverTimeMove>()->timer = 1e9f;
    engine.Step(kDt);
    EXPECT_TRUE(mover->pausedMove);
    // The target is cleared when the pause begins, so one arrival gives one shot.
    EXPECT_EQ(ranged->targetAvatar, nullptr);
    // Counted from the pause, nothing is fired by 0.15 s, one shot is out by 0.25 s, the bird
    // still hangs at 0.45 s and flies again by 0.55 s.
    Run(0.15f);
    EXPECT_EQ(gun->shots, 0) << "the bird hovers a moment before it shoots";
    Run(0.1f);
    EXPECT_EQ(gun->shots, 1);
    Run(0.2f);
    EXPECT_TRUE(mover->pausedMove);
    Run(0.1f);
    EXPECT_FALSE(mover->pausedMove);
    EXPECT_EQ(gun->shots, 1);
}

// The pool hands a shot-down bird out again without a new start: these two set off once more.
TEST_F(RangedFixture, ADartOrADropperUsedAgainAttacksAgain) {
    Mover* dartMover = Bird("Dart", [](engine::GameObject& root) {
        root.AddComponent<AvatarCapturer>();
        auto* s = root.AddComponent<DirectAttackStrategy>();
        s->animatedObjectives = {AddObjective<TargetedMoveObjective>(root, "A", Straight)};
        s->flyAwayObjective = AddObjective<MoveObjective>(root, "FlyAway", Upward);
    });
    auto* dart = dartMover->GetComponent<DirectAttackStrategy>();
    RangedAttackStrategy* ranged = Ranged({0, 6, 0});
    engine.Step(kDt);
    // Leaves both birds in the state that reuse has to undo: aborted, with the ranged one paused
    // as well.
    dart->Abort();
    ranged->Abort();
    ranged->GetComponent<Mover>()->PauseMove(); // shot down in the middle of a shot
    engine.Step(kDt);
    for (engine::GameObject* go : {dart->gameObject(), ranged->gameObject()}) Pool::Destroy(go);
    engine.Step(kDt);

    avatars[0]->SetTargetable(false);
    avatars[1]->SetTargetable(false);
    avatars[2]->SetTargetable(false); // only the last can be picked
    // The same object has to come back; a new one would start fresh and prove nothing about the
    // reset.
    EXPECT_EQ(Pool::Instantiate(*dart->gameObject()->sourceTemplate(), {-6, 8, 0},
                                engine::Quaternion::identity()),
              dart->gameObject());
    EXPECT_EQ(Pool::Instantiate(*ranged->gameObject()->sourceTemplate(), {0, 6, 0},
                                engine::Quaternion::identity()),
              ranged->gameObject());
    engine.Step(kDt);
    engine.Step(kDt);
    // The fourth avatar shows that the target was chosen anew.
    EXPECT_EQ(dart->targetAvatar.get(), avatars[3]);
    ASSERT_NE(dart->animatedObjective, nullptr);
    EXPECT_TRUE(dart->animatedObjective->IsActive());
    EXPECT_TRUE(dart->GetComponent<AvatarCapturer>()->enabled()) << "it can catch again";
    EXPECT_FALSE(ranged->aborted);
    EXPECT_TRUE(ranged->flyAreaObjective->IsActive());
    EXPECT_TRUE(ranged->flyAreaObjective->looping);
    // A pause left over from the previous life would keep the bird hanging where it appears.
    EXPECT_FALSE(ranged->GetComponent<Mover>()->pausedMove);
}

TEST_F(StrategiesFixture, ASingleMovementStartsItsObjectiveOnEveryUse) {
    const engine::Template& t = engine::Template::Register("Single", [](engine::GameObject& root) {
        root.AddComponent<Mover>();
        root.AddComponent<SingleMovementStrategy>();
        AddObjective<MoveObjective>(root, "Only", Upward);
    });
    engine::GameObject* bird = Pool::Instantiate(t);
    engine.Step(kDt);
    auto* objective = bird->GetComponentInChildren<MoveObjective>();
    EXPECT_TRUE(objective->IsActive());
    Pool::Destroy(bird);
    engine.Step(kDt);
    // The pool returns the same bird, so the objective pointer taken before is still the right one
    // to check.
    EXPECT_EQ(Pool::Instantiate(t), bird);
    engine.Step(kDt);
    EXPECT_TRUE(objective->IsActive());
}

} // namespace

// The boss's egg hatches where it slows below a unit a second or starts to fall: the bird comes
// out where the egg was and dives at an avatar at once, and the egg goes, not as a kill.
TEST_F(StrategiesFixture, AnEggHatchesIntoADivingBirdOnlyWhenItSlowsOrFalls) {
    // Building this bird registers the template that the egg needs. The bird itself stays in the
    // scene, so the cases compare counts before and after.
    CommonBird("Hatchling");
    const engine::Template* hatchling = engine::Template::Find("Hatchling");
    ASSERT_NE(hatchling, nullptr);
    const engine::Template& egg = engine::Template::Register("Egg", [hatchling](auto& root) {
        // Without gravity the egg keeps the velocity it is shot with, and the case alone decides
        // whether it is slow or falling.
        root.template AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        root.template AddComponent<BulletBobbySimpleBird>()->simpleBirdTemplate = hatchling;
    });
    struct Case {
        Vector3 velocity;
        bool hatches;
    };
    // Upward and sideways at 3 are fast and not falling, so the egg stays whole. Downward at 3 is
    // just as fast but falls, and (0.5, 0.5) has a speed of about 0.71, below one, though it
    // rises.
    for (const Case& c : {Case{{0, 3, 0}, false}, Case{{3, 0, 0}, false}, Case{{0, -3, 0}, true},
                          Case{{0.5f, 0.5f, 0}, true}}) {
        const size_t birds = engine::FindObjectsOfType<BirdRndAttackStrategy>(false).size();
        auto* bullet = Pool::Instantiate(egg, {0, 4, 0}, engine::Quaternion::identity())
                           ->GetComponent<BulletBobbySimpleBird>();
        bullet->Shoot(c.velocity);
        // Taken before the step, because a hatched egg is gone after it.
        const Vector3 at = bullet->transform()->position();
        engine.Step(kDt);
        EXPECT_EQ(bullet->isDead(), c.hatches) << c.velocity.x << "," << c.velocity.y;
        const auto now = engine::FindObjectsOfType<BirdRndAttackStrategy>(false);
        ASSERT_EQ(now.size(), birds + (c.hatches ? 1 : 0));
        if (c.hatches) {
            // The new bird is the one where the egg was; the first hatchling roams far off.
            BirdRndAttackStrategy* bird = nullptr;
            for (BirdRndAttackStrategy* b : now)
                if ((b->transform()->position() - at).magnitude() < 0.2f) bird = b;
            ASSERT_NE(bird, nullptr);
            EXPECT_TRUE(bird->attacking);
            EXPECT_NE(bird->targetAvatar, nullptr);
            // The hatched bird goes away again so that the next search near the same spot cannot
            // find it.
            Pool::Destroy(bird->gameObject());
        }
        if (!bullet->isDead()) Pool::Destroy(bullet->gameObject());
        engine.Step(kDt);
    }
}
