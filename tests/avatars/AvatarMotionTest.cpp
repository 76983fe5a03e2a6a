/*
 * Steps movers through fixed frames of 0.1 s and checks how far they get and when they call back.
 * Continuous movers advance every running frame, while stop motion movers save up distance until
 * their sprite changes. A move to a target ends by itself and calls back once; a move in a
 * direction runs until it is stopped.
 */
#include <gtest/gtest.h>

#include "avatars/AvatarMotion.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace {

constexpr float kDt = 0.1f;
using engine::Vector3;

struct AvatarMotionFixture : ::testing::Test {
    engine::Engine engine;

    template <class T>
    T* Mover(Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create("Mover");
        go->transform()->SetPosition(at);
        // The stop motion walk takes its cue from this renderer, so the helper gives one to both
        // kinds.
        go->AddComponent<engine::SpriteRenderer>();
        auto* mover = go->AddComponent<T>();
        // At speed 2 a step of 0.1 s covers 0.2 units, the figure behind the expected positions
        // below.
        mover->Speed = 2;
        return mover;
    }
};

TEST_F(AvatarMotionFixture, AContinuousMoveReachesItsTargetAtItsSpeedAndCallsBackOnce) {
    auto* mover = Mover<ContinuousMotionMove>({0, 0, 0});
    int calls = 0;
    mover->MoveTo({1, 0, 0}, [&calls] { ++calls; });
    engine.Step(kDt);
    EXPECT_NEAR(mover->transform()->position().x, 0.2f, 1e-5f);
    // One unit takes five steps of 0.2; the extra ones would show an overshoot or a second
    // callback.
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_NEAR(mover->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_FALSE(mover->Moving());
    EXPECT_EQ(calls, 1);
}

TEST_F(AvatarMotionFixture, AMoveThatStartsOnItsTargetEndsInItsFirstUpdate) {
    for (bool stopMotion : {false, true}) {
        SCOPED_TRACE(stopMotion ? "stop motion" : "continuous");
        AvatarMotion* mover = stopMotion
                                  ? static_cast<AvatarMotion*>(Mover<StopMotionMove>({1, 1, 0}))
                                  : Mover<ContinuousMotionMove>({1, 1, 0});
        mover->local = false;
        int calls = 0;
        mover->MoveTo({1, 1, 0}, [&calls] { ++calls; });
        engine.Step(kDt);
        EXPECT_FALSE(mover->Moving());
        // A further frame after the end shows that the callback is not repeated.
        engine.Step(kDt);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(AvatarMotionFixture, ADirectionMoveGoesOnUntilStoppedWithoutCallingBack) {
    auto* mover = Mover<ContinuousMotionMove>({0, 0, 0});
    mover->MoveDirection({0, -10, 0});
    for (int i = 0; i < 5; ++i) engine.Step(kDt);
    EXPECT_NEAR(mover->transform()->position().y, -1.0f, 1e-5f) << "normalised, times speed";
    mover->Stop();
    engine.Step(kDt);
    EXPECT_NEAR(mover->transform()->position().y, -1.0f, 1e-5f);
}

TEST_F(AvatarMotionFixture, MotionHaltsWhileTheGameIsPaused) {
    auto* mover = Mover<ContinuousMotionMove>({0, 0, 0});
    mover->MoveDirection({1, 0, 0});
    engine::Time::SetTimeScale(0);
    engine.Step(kDt);
    EXPECT_EQ(mover->transform()->position().x, 0);
    // The time scale is global, so leaving it at 0 would freeze movers in later tests.
    engine::Time::SetTimeScale(1);
}

TEST_F(AvatarMotionFixture, AStopMotionWalkStepsOnlyWhenItsSpriteChanges) {
    auto* mover = Mover<StopMotionMove>({0, 0, 0});
    auto* sprite = mover->GetComponent<engine::SpriteRenderer>();
    mover->MoveTo({10, 0, 0});
    engine.Step(kDt); // the first picture counts as a change
    const float first = mover->transform()->position().x;
    EXPECT_NEAR(first, 0.2f, 1e-5f);

    // The same picture for a while: it stands, gathering distance...
    for (int i = 0; i < 4; ++i) engine.Step(kDt);
    EXPECT_EQ(mover->transform()->position().x, first);
    // ...and takes it all in one step when the picture changes.
    sprite->SetSprite(1);
    // Four standing frames saved 0.8 and this one adds 0.2, so the step is 1.0 and nothing is left
    // over.
    engine.Step(kDt);
    EXPECT_NEAR(mover->transform()->position().x, first + 1.0f, 1e-5f);
    EXPECT_EQ(mover->moveAcum, 0);
}

} // namespace
