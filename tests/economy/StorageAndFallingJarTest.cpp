/*
 * Plays the jar animations on a bare engine and checks the scene at chosen moments: objects stored
 * in a jar, a jar falling, a bird's jar, and two game states that wait for a genie. Time moves
 * only when a test steps the engine, in frames of kDt, so the expected moments follow from the
 * durations. Objects that should vanish are watched through Ref, which compares equal to null once
 * its object is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/Life.h"
#include "economy/DroppingVase.h"
#include "economy/Genie.h"
#include "economy/StorageVase.h"
#include "economy/TutorialVaseHolder.h"
#include "economy/VaseDropReferences.h"
#include "economy/VaseDropState.h"
#include "economy/VaseOpenedState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/UIWidgetMaker.h"

namespace {

using engine::GameObject;
using engine::Ref;
constexpr float kDt = 1.0f / 60.0f;

struct JarAnimations : ::testing::Test {
    engine::Engine engine;
    UIWidgetMaker* maker = nullptr;

    void SetUp() override {
        engine.BuildBatch([this] {
            GameObject::Create("Pool")->AddComponent<Pool>();
            maker = GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
        });
        engine.Step(kDt);
    }
    void TearDown() override {
        engine.Shutdown();
        // Listeners, currentGenie and the time scale are static, so they outlive this fixture's
        // engine and would reach the next test.
        GameEventDispatcher::ClearAll();
        Genie::currentGenie = nullptr;
        engine::Time::SetTimeScale(1);
    }
    // Rounds to the nearest frame, so 0.1 s gives 6 frames even when the float quotient falls just
    // short of 6.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Relies on BuildBatch running the lambda before it returns; otherwise made would still be
    // null.
    template <class T>
    T* Make(const char* name) {
        T* made = nullptr;
        engine.BuildBatch([&] { made = GameObject::Create(name)->AddComponent<T>(); });
        return made;
    }
};

// Enter 1 s, open 0.25 s, the objects 0.25 s apart, 1 s after the last, close 0.25 s, exit 1 s.
TEST_F(JarAnimations, StoringThreeObjectsTakesItsStepsAndThenCallsBack) {
    auto* jar = Make<StorageVase>("StorageVase");
    std::vector<GameObject*> objects;
    std::vector<Ref<GameObject>> held;
    engine.BuildBatch([&] {
        for (int i = 0; i < 3; ++i) {
            objects.push_back(GameObject::Create("Cloud"));
            held.emplace_back(objects.back());
        }
    });
    // Taken on behalf of the caller, as Store is expected to release it when done.
    maker->LockScreen(true);
    float calledAt = -1;
    const float start = engine::Time::time();
    jar->Store(objects, [&] { calledAt = engine::Time::time() - start; });
    // At 2.6 s the first object (gone at 2.25 s) must be missing and the third (due at 2.75 s)
    // still there.
    Run(1.25f + 0.25f + 1.0f + 0.1f);
    EXPECT_EQ(held[0], nullptr) << "the first left at 1.25 s and vanished 1 s later";
    EXPECT_NE(held[2], nullptr) << "the third left at 1.75 s";
    // At 4.1 s the third is gone too, but the jar is still leaving, so calledAt keeps its -1.
    Run(1.5f);
    EXPECT_EQ(held[2], nullptr);
    EXPECT_LT(calledAt, 0);
    Run(1.5f);
    // The sum is 4.25 s; a gap follows each object, the last included. Three frames, 0.05 s, allow
    // for steps that end on a frame boundary.
    EXPECT_NEAR(calledAt, 1 + 0.25f + 3 * 0.25f + 1 + 0.25f + 1, 3 * kDt);
    EXPECT_FALSE(maker->IsScreenLocked()) << "the jar releases its caller's lock";
}

TEST_F(JarAnimations, StoringNothingCallsBackAtOnceAndReleasesTheLock) {
    // A Ref, because the jar itself disappears within the next frame.
    Ref<StorageVase> jar = Make<StorageVase>("StorageVase");
    maker->LockScreen(true);
    int called = 0;
    jar->Store({}, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(maker->IsScreenLocked());
    engine.Step(kDt);
    EXPECT_EQ(jar, nullptr) << "the jar went back";
}

TEST_F(JarAnimations, TheFallingJarFallsByItsOwnGravityAndBreaksOnceOnTheGround) {
    struct Case {
        float startHeight;
        bool dropped;
        float after;
        // A negative height means only that the jar must be at or below the floor.
        float expectedHeight;
        bool broken;
    };
    // Falling from 5 with gravity 10: about 3.75 after half a second, on the ground by 1 s.
    const std::vector<Case> cases{
        {5, false, 0.5f, 5, false},
        {5, true, 0.5f, 3.75f, false},
        {5, true, 1.2f, -1, true},
        {-0.5f, false, kDt, -0.5f, true},
    };
    // The last case starts under the floor and breaks within one frame, without Drop.
    for (const Case& c : cases) {
        auto* jar = Make<DroppingVase>("Jar");
        jar->gravityAcceleration = 10;
        jar->floorHeight = 0;
        jar->transform()->SetPosition({0, c.startHeight, 0});
        if (c.dropped) jar->Drop();
        Run(c.after);
        const float y = jar->transform()->position().y;
        if (c.expectedHeight >= 0) {
            // After 0.5 s the jar moves at 5 units a second, about 0.08 a frame, so 0.15 covers a
            // frame's difference.
            EXPECT_NEAR(y, c.expectedHeight, 0.15f);
        } else {
            EXPECT_LE(y, 0);
        }
        EXPECT_EQ(jar->sound, c.broken) << c.startHeight << " after " << c.after;
        EXPECT_EQ(jar->falling, c.dropped && !c.broken);
        engine::Destroy(jar->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(JarAnimations, AShotBirdDropsItsJarAndAnEscapingOneTakesItAway) {
    const engine::Template& jarTemplate = engine::Template::Register(
        "TestDroppingJar", [](GameObject& root) { root.AddComponent<DroppingVase>(); });
    for (const bool killed : {true, false}) {
        Life* life = nullptr;
        TutorialVaseHolder* holder = nullptr;
        engine.BuildBatch([&] {
            GameObject* bird = GameObject::Create("Bird");
            life = bird->AddComponent<Life>();
            GameObject* hook = GameObject::Create("Holder");
            hook->transform()->SetParent(bird->transform(), false);
            holder = hook->AddComponent<TutorialVaseHolder>();
            // Set inside the batch, because the holder makes its jar from it by the end of the
            // next step.
            holder->vasePrefab = &jarTemplate;
        });
        engine.Step(kDt);
        Ref<GameObject> jar = holder->vaseInstance;
        ASSERT_NE(jar, nullptr);
        EXPECT_EQ(jar->transform()->parent(), holder->transform());
        life->Die(killed);
        engine.Step(kDt);
        if (killed) {
            ASSERT_NE(jar, nullptr);
            EXPECT_EQ(jar->transform()->parent(), nullptr);
            EXPECT_TRUE(jar->GetComponent<DroppingVase>()->falling);
        } else {
            EXPECT_EQ(jar, nullptr) << "no jar goes down with an escaping bird";
        }
    }
}

// Both visit states last as long as their genie does.
TEST_F(JarAnimations, TheJarStatesExitOnlyOnceTheirGenieIsGone) {
    GameManager* manager = nullptr;
    engine.BuildBatch([&] {
        GameObject* go = GameObject::Create("GameManager");
        manager = go->AddComponent<GameManager>();
    });
    engine.Step(kDt);
    for (int kind = 0; kind < 2; ++kind) {
        Genie* genie = Make<Genie>("Genie");
        if (kind == 0) {
            manager->ChangeState<VaseOpenedState>()->genie = genie;
        } else {
            manager->ChangeState<VaseDropState>();
            // The cast below is unchecked, so the manager must already have switched to
            // VaseDropState.
            Run(0.1f);
            std::static_pointer_cast<VaseDropState>(manager->gameState)->droppedVaseGenie = genie;
        }
        Run(0.1f);
        manager->ChangeState<VaseOpenedState>();
        Run(0.5f);
        // Half a second is far longer than the 0.1 s that suffices once the genie is destroyed, so
        // the genie is what holds the change back.
        EXPECT_TRUE(manager->IsChangingState()) << kind;
        engine::Destroy(genie->gameObject());
        Run(0.1f);
        EXPECT_FALSE(manager->IsChangingState()) << kind;
    }
}

} // namespace
