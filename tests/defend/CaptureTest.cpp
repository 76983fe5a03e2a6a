/*
 * Runs avatars, carrier birds, limbo, the defeat rule and the combo counter together on the
 * headless engine, in frames of a sixtieth of a second. The fixture builds the tower scene, puts
 * four avatars into their defend state and writes the dispatcher's events into a list of strings.
 * A test then makes birds, lets them seize avatars, ends them as shot down or got away, steps
 * frames, and compares states and the event list. Time moves only when a test steps the engine, so
 * frame counts stand for exact waits.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarMotion.h"
#include "avatars/AvatarSlot.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "defend/AreaSpawner.h"
#include "defend/BirdLife.h"
#include "defend/Bullet.h"
#include "defend/ComboController.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendReferences.h"
#include "defend/DefendState.h"
#include "defend/Limbo.h"
#include "defend/RedBirdLife.h"
#include "defend/SpawnController.h"
#include "engine/Collider.h"
#include "engine/Material.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "tests/defend/DefendFixture.h"

using namespace defendtest;
using States = AvatarDefend::States;

namespace {

// A tower top at y 0 with four slotted avatars, limbo, the defeat rule and the combo counter.
struct CaptureFixture : DefendFixture {
    Tower* tower = nullptr;
    LevelController* levels = nullptr;
    DefendReferences* refs = nullptr;
    Limbo* limbo = nullptr;
    ConditionOfDefeat* defeat = nullptr;
    ComboController* combo = nullptr;
    std::vector<Avatar*> avatars;
    // Kept in the order of dispatch. Several tests compare the whole list, so one extra or
    // repeated event fails them too.
    std::vector<std::string> events;
    std::shared_ptr<DefendState> defendState = std::make_shared<DefendState>();

    void SetUp() override {
        // The base set-up comes first because it creates the manager that is filled in below.
        DefendFixture::SetUp();
        engine::GameObject* towerGo = engine::GameObject::Create("Tower");
        tower = towerGo->AddComponent<Tower>();
        // An avatar in mid-fall drops by this much for each new floor; the test of the fall
        // expects exactly 0.5.
        tower->sectionHeight = 0.5f;
        engine::GameObject* top = engine::GameObject::Create("TowerTop");
        tower->towerTop = top->transform();
        manager->tower = tower;
        levels = engine::GameObject::Create("Levels")->AddComponent<LevelController>();
        levels->tower = tower;
        // The second number is the height at which the level ends. Limbo takes it into account
        // when it works out how high an avatar comes back.
        levels->CurrentLevel = std::make_unique<Level>(0, 200);
        refs = engine::GameObject::Create("Defend")->AddComponent<DefendReferences>();
        // The fall ends this far below the tower top at y 0, so a climb begins at y -2 or lower.
        refs->fallEndOffset = 2;
        engine::GameObject* foot = engine::GameObject::Create("ClimbFoot");
        foot->transform()->SetPosition({0, -3, 0});
        refs->climbReference = foot->transform();
        manager->defendReferences = refs;
        limbo = engine::GameObject::Create("Limbo")->AddComponent<Limbo>();
        defeat = manager->gameObject()->AddComponent<ConditionOfDefeat>();
        combo = engine::GameObject::Create("Combo")->AddComponent<ComboController>();
        for (int i = 0; i < 4; ++i) {
            auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
            slot->transform()->SetParent(top->transform(), false);
            // The slots stand at x -1.5, -0.5, 0.5 and 1.5. The full unit between them matters to
            // the reach test: a holding point 0.48 to the right of one slot is still 0.52 from the
            // next, outside a reach of 0.5.
            slot->transform()->SetLocalPosition({-1.5f + static_cast<float>(i), 0.5f, 0});
            manager->avatarSlots.emplace_back(slot);
            engine::GameObject* go = engine::GameObject::Create("Avatar");
            go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
            go->AddComponent<ContinuousMotionMove>();
            auto* avatar = go->AddComponent<Avatar>();
            const std::string name = "crew" + std::to_string(i);
            avatar->avatarName = name;
            avatar->Initialize(nullptr);
            slot->Avatar(avatar);
            avatars.push_back(avatar);
        }
        // These listeners hold the fixture's address, so they must not outlive the test; the base
        // TearDown calls ClearAll for that.
        GameEventDispatcher::OnAvatarCaptured.AddListener([this](Avatar* a, engine::GameObject*) {
            events.push_back("captured " + a->avatarName);
        });
        GameEventDispatcher::OnAvatarRescued.AddListener(
            [this](Avatar* a) { events.push_back("rescued " + a->avatarName); });
        GameEventDispatcher::OnAvatarClimbed.AddListener(
            [this](Avatar* a) { events.push_back("climbed " + a->avatarName); });
        GameEventDispatcher::OnGameOver.AddListener([this] { events.push_back("game over"); });
        GameEventDispatcher::OnComboMiss.AddListener([this](int) { events.push_back("miss"); });
        for (Avatar* a : avatars) a->ChangeState<AvatarDefend>();
        // The manager gets the new state before the change is announced, so a listener that asks
        // the manager already sees it. There is no previous state, hence the null.
        manager->gameState = defendState;
        GameEventDispatcher::StateChanged(nullptr, defendState.get());
        Frames(2);
    }

    // A bird with a capturer whose holding point is half a unit under it.
    AvatarCapturer* MakeBird(engine::Vector3 at) {
        // Templates are looked up by name, so a second bird reuses the one already registered
        // instead of registering the name again.
        const engine::Template* t = engine::Template::Find("CaptureTestBird");
        if (t == nullptr)
            t = &engine::Template::Register("CaptureTestBird", [](engine::GameObject& root) {
                auto* trigger = root.AddComponent<engine::SphereCollider>();
                // Wider than the reach under test on purpose: the trigger touches the avatar even
                // where the capture must be refused, so the distance check decides and not the
                // physics.
                trigger->SetRadius(1);
                trigger->SetIsTrigger(true);
                auto* body = root.AddComponent<engine::Rigidbody>();
                // Kinematic and without gravity, the bird does not fall away from where it was
                // placed, which keeps the measured distances exact.
                body->SetIsKinematic(true);
                body->SetUseGravity(false);
                root.AddComponent<BirdLife>();
                root.AddComponent<AvatarCapturer>()->captureOffset = {0, -0.5f, 0};
            });
        engine::GameObject* bird = Place(*t, at);
        // One step gives the new bird's components a frame before the test uses them. Each call
        // therefore also moves the game's time on by a frame.
        engine.Step(kDt);
        return bird->GetComponent<AvatarCapturer>();
    }
    // Captures directly, whatever the distance: a bird at (5, 5) can take an avatar from its slot.
    // With false as the second argument the capture event is raised.
    void Seize(AvatarCapturer* capturer, Avatar* avatar) { capturer->CaptureAvatar(avatar, false); }
};

TEST_F(CaptureFixture, TheReachIsMeasuredFromTheHoldingPointAndTakesOneTargetableAvatar) {
    struct Case {
        const char* name;
        float distance;
        bool invincible;
        bool taken;
    };
    // A reach of 0.25 keeps the distances exact in floats.
    const std::vector<Case> cases{
        {"just inside", 0.48f, false, true},
        {"at the reach", 0.5f, false, false},
        {"inside but just climbed back", 0.0f, true, false},
    };
    // The index picks the avatar as well, so every case has one that no earlier case has touched.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Avatar* avatar = avatars[i];
        // Stamps the avatar as put back just now. The three frames below stay well inside the
        // three seconds in which it cannot be targeted.
        if (c.invincible) avatar->avatarDefend.lastRepositionTime = engine::Time::time();
        const engine::Vector3 at = avatar->transform()->position();
        // The bird stands half a unit too high to make up for its capture offset, so the holding
        // point lies level with the avatar and c.distance to its right. Squared, 0.48 gives
        // 0.2304, which is under 0.25 and taken; 0.5 gives exactly 0.25 and is refused, so the
        // comparison is strict.
        AvatarCapturer* capturer = MakeBird(at + engine::Vector3{c.distance, 0.5f, 0});
        capturer->captureSqrDist = 0.25f;
        // The bird's trigger touches the avatar for a few physics steps.
        Frames(3);
        EXPECT_EQ(capturer->GetAvatar() == avatar, c.taken);
        EXPECT_EQ(avatar->avatarDefend.Captured(), c.taken);
    }
}

TEST_F(CaptureFixture, ABirdThatCarriesAnAvatarTakesNoSecondOneAndHoldsItAtItsHoldingPoint) {
    AvatarCapturer* capturer = MakeBird({5, 5, 0});
    Seize(capturer, avatars[0]);
    // The second request is dropped without an error, and the event list below shows that it
    // raised nothing either.
    Seize(capturer, avatars[1]);
    EXPECT_EQ(capturer->GetAvatar(), avatars[0]);
    EXPECT_FALSE(avatars[1]->avatarDefend.Captured());
    Frames(1);
    // The bird at y 5 holds its avatar half a unit lower, at 4.5. It takes a frame to get there.
    EXPECT_NEAR(avatars[0]->transform()->position().y, 4.5f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"captured crew0"}));
}

TEST_F(CaptureFixture, ACarrierBlinksThroughItsColoursAndItsOwnUntilItLetsGo) {
    // The switch is static and so shared by all capturers. It is put back at the end, and the
    // checks in between are EXPECTs, so a failed one does not skip that.
    const bool wasBlinking = AvatarCapturer::blinkBirdsOnCapture;
    AvatarCapturer::blinkBirdsOnCapture = true;
    AvatarCapturer* capturer = MakeBird({5, 5, 0});
    auto* body = capturer->gameObject()->AddComponent<engine::SpriteRenderer>();
    const engine::Color own{0.2f, 0.4f, 0.6f, 1};
    const engine::Color red{1, 0, 0, 1};
    const engine::Color white{1, 1, 1, 1};
    body->SetColor(own);
    capturer->blinkSpriteRenderer = body;
    capturer->blinkMaterial = std::make_shared<engine::Material>("Blink");
    capturer->blinkMaterial->SetVector(engine::Material::AMOUNT, {0, 0, 0, 0});
    capturer->blinkColors = {red, white};
    capturer->blinkInterval = 0.1f;
    // What the renderer draws: its colour through its material, as the sprite shader shades it.
    const auto drawn = [&] {
        // Without a shared material the sprite shows its plain colour. This lets the same helper
        // check the look before, during and after the blinking.
        return body->sharedMaterial() != nullptr ? body->sharedMaterial()->Shade(own) : own;
    };

    Seize(capturer, avatars[0]);
    EXPECT_EQ(drawn(), own) << "until the first step";
    // The first step comes on the next frame, then one every six frames (0.1 s); each look falls
    // between two steps.
    std::vector<engine::Color> seen;
    // Steps fall on frames 1, 7, 13 and 19 and the looks on frames 3, 9, 15 and 21. The bird's own
    // colour takes its turn after the listed ones, so the fourth look is red again.
    Frames(3);
    for (int i = 0; i < 4; ++i) {
        seen.push_back(drawn());
        Frames(6);
    }
    EXPECT_EQ(seen, (std::vector<engine::Color>{red, white, own, red}));
    // Blinking must not write to the material it was given, since other birds may share that one.
    EXPECT_NE(body->sharedMaterial(), capturer->blinkMaterial) << "a copy of its own";

    capturer->GetComponent<Life>()->Die(true);
    EXPECT_EQ(body->sharedMaterial(), nullptr) << "its own material back";
    EXPECT_EQ(drawn(), own);
    AvatarCapturer::blinkBirdsOnCapture = wasBlinking;
}

TEST_F(CaptureFixture, ShotDownTheBirdDropsItsAvatarWhichFallsClimbsAndWalksBack) {
    AvatarCapturer* capturer = MakeBird({0, 3, 0});
    Seize(capturer, avatars[0]);
    capturer->GetComponent<Life>()->Die(true);
    EXPECT_EQ(avatars[0]->avatarDefend.currentState, States::Falling);
    EXPECT_EQ(capturer->GetAvatar(), nullptr);
    // A new floor while it falls takes it down with its slot.
    const float before = avatars[0]->transform()->localPosition().y;
    // Only the event is sent and the tower's height stays as it was: the avatar goes down by one
    // section height per event, not by a measured difference.
    GameEventDispatcher::TowerHeightChanged(tower);
    EXPECT_NEAR(avatars[0]->transform()->localPosition().y, before - 0.5f, 1e-4f);
    // Up to ten seconds for the fall, then fifteen for the climb and the walk. These are ASSERTs
    // because the later checks mean nothing if the state was never reached.
    ASSERT_TRUE(FramesUntil(
        [&] { return avatars[0]->avatarDefend.currentState == States::Climbing; }, 600));
    EXPECT_LE(avatars[0]->transform()->position().y, -2.0f);
    ASSERT_TRUE(
        FramesUntil([&] { return avatars[0]->avatarDefend.currentState == States::Normal; }, 900));
    // The position is relative to its parent, so an x near 0 means the avatar has walked all the
    // way back to its place.
    EXPECT_NEAR(avatars[0]->transform()->localPosition().x, 0, 1e-3f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"captured crew0", "rescued crew0", "climbed crew0"}));
    // Invincible for three seconds after the climb.
    EXPECT_FALSE(avatars[0]->targetable());
    // 182 frames are a little over three seconds; the two extra ones keep the check off the exact
    // boundary.
    Frames(60 * 3 + 2);
    EXPECT_TRUE(avatars[0]->targetable());
}

TEST_F(CaptureFixture, ClimbsOfAvatarsReleasedTogetherStartASecondApart) {
    std::vector<float> climbs;
    std::vector<AvatarCapturer*> birds;
    for (int i = 0; i < 3; ++i) {
        birds.push_back(MakeBird({static_cast<float>(i), 3, 0}));
        Seize(birds.back(), avatars[i]);
    }
    // This time is static and shared by all avatars. A value left by an earlier test could hold
    // back the first climb.
    AvatarDefend::lastRespawnTime = 0;
    // All three are let go in the same frame, so any gap between their climbs comes from the
    // spacing rule and not from the falls.
    for (AvatarCapturer* b : birds) b->GetComponent<Life>()->Die(true);
    std::vector<bool> seen(3, false);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        engine.Step(kDt);
        for (int i = 0; i < 3; ++i) {
            // The flag makes each avatar count once, at the first frame seen climbing, although it
            // stays in that state for many frames.
            if (!seen[i] && avatars[i]->avatarDefend.currentState == States::Climbing) {
                seen[i] = true;
                climbs.push_back(engine::Time::time());
            }
        }
    }
    ASSERT_EQ(climbs.size(), 3u);
    // The times are read once per frame, so each gap may be off by a frame at either end. Both
    // gaps are measured from the first climb, which is why the third is expected after two
    // seconds.
    EXPECT_NEAR(climbs[1] - climbs[0], 1, 2 * kDt);
    EXPECT_NEAR(climbs[2] - climbs[0], 2, 2 * kDt);
}

TEST_F(CaptureFixture, ABirdThatGetsAwayTakesItsAvatarToLimboUnlessTheGameIsOver) {
    AvatarCapturer* first = MakeBird({0, 3, 0});
    Seize(first, avatars[0]);
    // False means that the bird got away instead of being shot down. The avatar is then switched
    // off, kept in limbo, and its slot is free for another.
    first->GetComponent<Life>()->Die(false);
    EXPECT_FALSE(avatars[0]->gameObject()->activeSelf());
    ASSERT_EQ(limbo->returnBirds.size(), 1u);
    EXPECT_TRUE(manager->avatarSlots[0]->IsFree());
    EXPECT_EQ(avatars[0]->avatarDefend.currentState, States::Normal);

    AvatarCapturer* second = MakeBird({1, 3, 0});
    Seize(second, avatars[1]);
    GameEventDispatcher::GameOver();
    // The reference turns null once its avatar is destroyed, whereas the plain pointer in the list
    // would dangle. The destruction is given one frame to take effect.
    engine::Ref<Avatar> lost = avatars[1];
    second->GetComponent<Life>()->Die(false);
    Frames(1);
    EXPECT_EQ(lost, nullptr);
}

TEST_F(CaptureFixture, TheDefeatRuleWaitsForProjectilesInFlightThenOneSecond) {
    std::vector<AvatarCapturer*> birds;
    // The defeat rule starts to count only when no avatar is left free, so every one of the four
    // is carried off.
    for (int i = 0; i < 4; ++i) {
        birds.push_back(MakeBird({static_cast<float>(i), 5, 0}));
        Seize(birds.back(), avatars[i]);
    }
    engine::GameObject* shot = engine::GameObject::Create("Shot");
    // A projectile told twice is one in flight, and the death of one never told ends none.
    GameEventDispatcher::BulletSpawn(shot);
    GameEventDispatcher::BulletSpawn(shot);
    GameEventDispatcher::BulletDeath(engine::GameObject::Create("Other"));
    // Two seconds is twice the overtime, so only the projectile still in flight can be holding the
    // defeat back.
    Frames(120);
    EXPECT_FALSE(defeat->IsGameOver());
    EXPECT_FALSE(defeat->InOvertime());
    GameEventDispatcher::BulletDeath(shot);
    // Half a second: inside the overtime, but short of its end.
    Frames(30);
    EXPECT_TRUE(defeat->InOvertime());
    // A kill frees an avatar in the overtime: the count starts again.
    birds[0]->GetComponent<Life>()->Die(true);
    Frames(1);
    // Exactly zero, not merely smaller: time already counted must not carry over to the next
    // overtime.
    EXPECT_EQ(defeat->gameOverTimer, 0);
    EXPECT_FALSE(defeat->IsGameOver());
    Seize(MakeBird({0, 5, 0}), avatars[0]);
    // 62 frames pass the full second by two. The half second from before the rescue does not
    // shorten the wait.
    Frames(62);
    EXPECT_TRUE(defeat->IsGameOver());
    // The tower stays lost for another second, yet the event must not be raised again.
    Frames(60);
    EXPECT_EQ(std::count(events.begin(), events.end(), "game over"), 1);
}

TEST_F(CaptureFixture, ATowerLeftWithoutAvatarsIsLostAtOnce) {
    // An empty slot is not the same as a captured avatar: with nobody left to rescue there is no
    // overtime, and one frame is enough.
    for (const auto& slot : manager->avatarSlots) slot->Avatar(nullptr);
    Frames(1);
    EXPECT_TRUE(defeat->IsGameOver());
    EXPECT_EQ(events.back(), "game over");
    defeat->Reset();
    // Checked without stepping a frame, because the slots are still empty and the rule would find
    // the tower lost again.
    EXPECT_FALSE(defeat->IsGameOver());
}

TEST_F(CaptureFixture, LimboReturnHeightsRiseWhileWaitingAndOnlyTheTopIsReached) {
    struct Case {
        int towerHeight;
        int levelEnd;
        float height;
    };
    // With the level's end far away an avatar comes back 30 above the tower, so 100 gives 130.
    // With the end at 110 that would overshoot, and the expected height is halfway there, 105.
    for (const Case& c : std::vector<Case>{{100, 110, 105}, {100, 200, 130}}) {
        tower->SetHeight(c.towerHeight);
        levels->CurrentLevel = std::make_unique<Level>(0, c.levelEnd);
        limbo->returnBirds.clear();
        // Sending an avatar to limbo switches it off, so it is woken for the next round, and the
        // list is emptied to hold a single entry again.
        avatars[0]->gameObject()->SetActive(true);
        limbo->Send(avatars[0], nullptr);
        ASSERT_EQ(limbo->returnBirds.size(), 1u);
        EXPECT_FLOAT_EQ(limbo->returnBirds[0].height, c.height);
        Frames(60);
        // The return height climbs by about one unit in a second of waiting; the tolerance allows
        // about three frames of that.
        EXPECT_NEAR(limbo->returnBirds[0].height, c.height + 1, 0.05f);
    }
}

TEST_F(CaptureFixture, TheLastSentMustBeReachedFirstAndAFullTowerLosesEveryAvatarInLimbo) {
    // Stops the rise, so the two return heights stay at 130 and 150 while the tower grows.
    limbo->returnBirdSpeed = 0;
    engine::Ref<Avatar> first = avatars[0];
    engine::Ref<Avatar> second = avatars[1];
    tower->SetHeight(100);
    limbo->Send(first.get(), nullptr); // back at 130
    tower->SetHeight(120);
    limbo->Send(second.get(), nullptr); // back at 150
    tower->SetHeight(140);
    GameEventDispatcher::TowerHeightChanged(tower);
    // At 140 the first avatar's 130 is already passed, but the last one sent waits at 150 and
    // holds back both.
    EXPECT_EQ(limbo->returnBirds.size(), 2u);
    EXPECT_TRUE(limbo->returnBirdsReached.empty());
    tower->SetHeight(150);
    GameEventDispatcher::TowerHeightChanged(tower);
    EXPECT_TRUE(limbo->returnBirds.empty());
    // Reaching the height exactly is enough, and it releases everyone who waits, not just the last
    // one sent.
    ASSERT_EQ(limbo->returnBirdsReached.size(), 2u);
    // Both slots were taken meanwhile: nobody can come back.
    for (int i : {0, 1}) {
        engine::GameObject* go = engine::GameObject::Create("Newcomer");
        auto* newcomer = go->AddComponent<Avatar>();
        newcomer->Initialize(nullptr);
        manager->avatarSlots[i]->Avatar(newcomer);
    }
    // One frame is enough for limbo to try the return, find no room and destroy both avatars.
    Frames(1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(limbo->returnBirdsReached.empty());
}

TEST_F(CaptureFixture, AReachedAvatarComesBackHeldQuietlyByACarrierBird) {
    const engine::Template& carrier =
        engine::Template::Register("CarrierTestBird", [](engine::GameObject& root) {
            root.AddComponent<BirdLife>();
            root.AddComponent<AvatarCapturer>();
        });
    engine::GameObject* spawning = engine::GameObject::Create("Spawning");
    engine::GameObject::Create("Spawner")->transform()->SetParent(spawning->transform(), false);
    // The child spawner is complete before the SpawnController is added to its parent.
    spawning->transform()->GetChild(0)->gameObject()->AddComponent<AreaSpawner>();
    manager->spawnController = spawning->AddComponent<SpawnController>();
    limbo->returnBirdTemplate = &carrier;
    limbo->Send(avatars[0], nullptr);
    // The avatar was sent while the tower was still at its starting height, so 100 takes the tower
    // past its return height.
    tower->SetHeight(100);
    GameEventDispatcher::TowerHeightChanged(tower);
    events.clear();
    ASSERT_EQ(limbo->returnBirdsReached.size(), 1u);
    Frames(1);
    EXPECT_TRUE(limbo->returnBirdsReached.empty());
    EXPECT_TRUE(avatars[0]->gameObject()->activeSelf());
    EXPECT_TRUE(avatars[0]->FromLimbo);
    EXPECT_TRUE(avatars[0]->avatarDefend.Captured());
    AvatarCapturer* held = nullptr;
    // Limbo spawned this bird by itself, so the test has to search for the capturer that holds the
    // avatar.
    for (AvatarCapturer* c : engine::FindObjectsOfType<AvatarCapturer>(false))
        if (c->GetAvatar() == avatars[0]) held = c;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->gameObject()->sourceTemplate(), &carrier);
    // Quiet: no capture event.
    EXPECT_EQ(events, std::vector<std::string>{});
    // Shot down, it lets the avatar fall back onto the tower.
    Frames(1);
    held->GetComponent<Life>()->Die(true);
    EXPECT_EQ(avatars[0]->avatarDefend.currentState, States::Falling);
    // Its old slot stayed empty while it was in limbo, so the avatar gets slot 0 back.
    EXPECT_EQ(manager->GetAvatarSlotIndex(avatars[0]), 0);
}

TEST_F(CaptureFixture, ARedBirdWhoseTailIsShotLetsItsAvatarGoAsItsDestructionStarts) {
    const engine::Template& red =
        engine::Template::Register("CaptureTestRedBird", [](engine::GameObject& root) {
            DefendTemplates::RedBirdBody(root);
            root.AddComponent<AvatarCapturer>();
        });
    auto* life = Place(red, {0, 4, 0})->GetComponent<RedBirdLife>();
    Frames(2);
    auto* capturer = life->GetComponent<AvatarCapturer>();
    Seize(capturer, avatars[0]);
    ASSERT_EQ(capturer->GetAvatar(), avatars[0]);
    ASSERT_EQ(life->tail->sections.size(), 5u);
    // The middle one of five sections. No frame runs before the checks, so the avatar must be let
    // go within this very call and not when the bird is finally removed.
    life->tail->sections[2]->TakeDamage(1);
    EXPECT_EQ(capturer->GetAvatar(), nullptr);
    // Switched off as well, which keeps a bird that is breaking up from taking another avatar.
    EXPECT_FALSE(capturer->enabled());
    EXPECT_EQ(avatars[0]->avatarDefend.currentState, States::Falling);
}

TEST_F(CaptureFixture, AnAvatarDroppedBackWithNoFreeSlotGoesBackToLimboStillHeld) {
    Avatar* back = avatars[0];
    auto* newcomer = engine::GameObject::Create("Newcomer")->AddComponent<Avatar>();
    newcomer->Initialize(nullptr);
    manager->avatarSlots[0]->Avatar(newcomer);
    // Taken off its parent with its world position kept, like an avatar that no longer belongs to
    // a slot. The quiet capture with no carrier then puts it in the captured state.
    back->transform()->SetParent(nullptr, true);
    back->avatarDefend.CaptureAvatar(nullptr, true);
    back->avatarDefend.FallAndClimb();
    ASSERT_EQ(limbo->returnBirds.size(), 1u);
    EXPECT_FALSE(back->gameObject()->activeSelf());
    // Six seconds in limbo must not move it on to falling or climbing.
    Frames(60 * 6);
    EXPECT_EQ(back->avatarDefend.currentState, States::Captured);
}

TEST_F(CaptureFixture, ACombosRunEndsAfterFiveQuietSecondsWithoutAMiss) {
    combo->Hit();
    combo->Hit();
    combo->Hit();
    EXPECT_EQ(combo->combo, 3);
    // 301 frames are just over the five quiet seconds. The run ends by itself, which is not a
    // miss, so no event is expected.
    Frames(60 * 5 + 1);
    EXPECT_EQ(combo->combo, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "miss"), 0);
    combo->Hit();
    EXPECT_EQ(combo->combo, 1);
    EXPECT_EQ(audio->events().back(), "sfx_misc_hit");
}

TEST_F(CaptureFixture, AShotThroughARingIsNoMissButTheNextMissingShotIs) {
    engine::GameObject* ringShot = Place(DefendTemplates::PlainBullet(), {0, 0, 0});
    engine::GameObject* plainShot = Place(DefendTemplates::PlainBullet(), {0, 0, 0});
    combo->Hit();
    // The mark belongs to this one projectile. It is gone once the shot has been evaluated and has
    // died, so it cannot excuse a later one.
    combo->IgnoreMiss(ringShot);
    combo->EvaluateDeathBullet(ringShot->GetComponent<Bullet>());
    GameEventDispatcher::BulletDeath(ringShot);
    EXPECT_EQ(combo->combo, 1);
    EXPECT_TRUE(combo->ignoreMiss.empty());
    combo->EvaluateDeathBullet(plainShot->GetComponent<Bullet>());
    EXPECT_EQ(combo->combo, 0);
    EXPECT_EQ(combo->misses, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "miss"), 1);
    // A game over clears the run and the partial counts, not the totals.
    GameEventDispatcher::GameOver();
    EXPECT_EQ(combo->partialHits, 0);
    EXPECT_EQ(combo->partialMisses, 0);
    EXPECT_EQ(combo->hits, 1);
    // One hit and one miss give 1 / (1 + 1) = 0.5. The partial ratio has no shots left to divide
    // by and answers 0.
    EXPECT_FLOAT_EQ(combo->GetHitRatio(), 0.5f);
    EXPECT_FLOAT_EQ(combo->PartialHitRatio(), 0);
}

TEST(ClimbStateNameTest, TheClimbFitsTheTopFloorWithTwoDigits) {
    // The floor is counted from 0 and the name from 1, padded to two digits: 0 gives 01, and 11
    // gives 12 without padding.
    EXPECT_EQ(AvatarDefend::ClimbStateName(0), "Climb01");
    EXPECT_EQ(AvatarDefend::ClimbStateName(2), "Climb03");
    EXPECT_EQ(AvatarDefend::ClimbStateName(11), "Climb12");
}

} // namespace
