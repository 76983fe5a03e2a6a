/*
 * Steps scale and rotation tweens through large fixed frames and checks their values, timers and
 * finishing actions. The fixture configures a scale tween inside a batch, before it wakes; a test
 * then starts it, steps the engine and reads the x scale. A fresh tween spends its first frame on
 * the delay, even a delay of zero, so values begin one frame after the start. The rotation test
 * bypasses frames and passes progress in directly, and the pool test follows one copy through its
 * return and reuse.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Pool.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "ui/Tween.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class TweenFixture : public testing::Test {
protected:
    // A scale tween 0 -> 1 on x, linear; `setup` adjusts it before it wakes.
    template <class Setup>
    TweenScale* MakeScaleTween(Setup&& setup) {
        TweenScale* tween = nullptr;
        engine.BuildBatch([&] {
            tween = GameObject::Create("Tween")->AddComponent<TweenScale>();
            tween->from = {0, 0, 0};
            tween->to = {1, 0, 0};
            setup(*tween);
        });
        return tween;
    }
    // With a range of 0 to 1 the x scale is the eased progress itself, so it can be compared
    // directly with time over duration.
    float X(const Tween* tween) const { return tween->transform()->localScale().x; }

    engine::Engine engine;
};

} // namespace

// The duration is left at its default, over which four steps of 0.25 s make one pass: one held
// frame, three on the way and one that ends it.
TEST_F(TweenFixture, ASimplePassHoldsOneFrameForTheDelayThenEndsWithOneFinishingAction) {
    int finished = 0;
    TweenScale* tween = MakeScaleTween([&](TweenScale& t) {
        t.playOnStart = true;
        t.finishingAction = [&] { ++finished; };
    });
    // Called by hand, so the tween is already playing before the first frame is stepped.
    tween->PoolStart(false);
    ASSERT_TRUE(tween->playing);

    engine.Step(0.25f);
    EXPECT_EQ(tween->timer, 0.0f) << "a zero delay still holds the first frame";
    EXPECT_EQ(X(tween), 0.0f);
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        engine.Step(0.25f);
        EXPECT_FLOAT_EQ(X(tween), expected);
    }
    engine.Step(0.25f);
    EXPECT_EQ(X(tween), 1.0f);
    EXPECT_FALSE(tween->playing);
    EXPECT_EQ(finished, 1);
    // Enough frames for a whole further pass, to show that the action is not repeated.
    engine.RunFrames(4, 0.25f);
    EXPECT_EQ(finished, 1);

    // The delay was used up and Play does not reload it: a second pass starts at once.
    tween->Play();
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(X(tween), 0.25f);
}

TEST_F(TweenFixture, LoopWrapsOncePerFrameAndPingPongGoesThereAndBack) {
    TweenScale* loop = MakeScaleTween([](TweenScale& t) {
        t.loopType = Tween::LoopType::Loop;
        // Shorter than the 0.3 s step on purpose: each frame adds more than one wrap takes away,
        // so the timer ends up beyond the duration.
        t.duration = 0.2f;
    });
    loop->Play();
    engine.Step(0.3f); // held by the delay
    engine.Step(0.3f); // 0.3 -> 0.1
    EXPECT_NEAR(X(loop), 0.5f, 1e-5f);
    engine.Step(0.3f); // 0.4 -> 0.2
    engine.Step(0.3f); // 0.5 -> 0.3: one wrap only, so progress 1.5 (the curve holds 1)
    EXPECT_NEAR(loop->timer, 0.3f, 1e-5f);
    EXPECT_EQ(X(loop), 1.0f);
    EXPECT_TRUE(loop->playing);

    TweenScale* pong = MakeScaleTween([](TweenScale& t) {
        t.loopType = Tween::LoopType::PingPong;
        t.duration = 2.0f;
    });
    pong->Play();
    engine.Step(0.25f);
    // Each frame adds 0.25 / 2 = 0.125: eight frames up to 1 and eight back to 0, after the one
    // frame held by the delay.
    const float expected[] = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f,
                              0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
    for (float e : expected) {
        engine.Step(0.25f);
        EXPECT_NEAR(X(pong), e, 1e-5f) << "timer " << pong->timer;
    }
    EXPECT_TRUE(pong->playing);
}

TEST_F(TweenFixture, ZeroDurationJumpsToTheEndWithoutPlaying) {
    int finished = 0;
    TweenScale* tween = MakeScaleTween([&](TweenScale& t) {
        t.duration = 0;
        t.finishingAction = [&] { ++finished; };
    });
    // The end value is set within Play, with no frame stepped. The finishing action is not called,
    // so code that waits for it gets no signal from a tween of zero duration.
    tween->Play();
    EXPECT_EQ(X(tween), 1.0f);
    EXPECT_FALSE(tween->playing);
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenFixture, RotationTakesTheShorterWayRound) {
    struct Case {
        float start, angle, halfWay, end;
    };
    // 300 + 90 = 390, which is 30, with 345 half-way. A turn of 270 is shorter as -90, so 300 goes
    // back through 255 to 210. A turn of 360 is no turn at all, and 10 stays 10.
    for (const Case& c :
         {Case{300, 90, 345, 30}, Case{300, 270, 255, 210}, Case{10, 360, 10, 10}}) {
        SCOPED_TRACE(c.angle);
        TweenRot* tween = nullptr;
        engine.BuildBatch([&] {
            GameObject* go = GameObject::Create("Rot");
            go->transform()->SetEulerAngles({0, 0, c.start});
            tween = go->AddComponent<TweenRot>();
            tween->angle = c.angle;
        });
        tween->Play();
        // Progress is handed over directly, so neither delay nor duration plays a part.
        tween->OnUpdate(0.5f);
        // Compared as rotations because Euler angles are ambiguous: 390 and 30 degrees are the
        // same turn.
        EXPECT_LT(engine::Quaternion::Angle(tween->transform()->rotation(),
                                            engine::Quaternion::Euler(0, 0, c.halfWay)),
                  0.01f);
        tween->OnUpdate(1.0f);
        EXPECT_LT(engine::Quaternion::Angle(tween->transform()->rotation(),
                                            engine::Quaternion::Euler(0, 0, c.end)),
                  0.01f);
    }
}

TEST_F(TweenFixture, OnlyAnUnscaledTweenRunsWhileTheGameIsPaused) {
    TweenScale* scaled = MakeScaleTween([](TweenScale&) {});
    TweenScale* unscaled = MakeScaleTween([](TweenScale& t) { t.ignoreTimeScale = true; });
    scaled->Play();
    unscaled->Play();
    engine::Time::SetTimeScale(0);
    // One frame is held by the delay and two move the unscaled tween, 2 * 0.25 = 0.5. The scaled
    // one receives no time at all.
    engine.RunFrames(3, 0.25f);
    EXPECT_EQ(X(scaled), 0.0f);
    EXPECT_FLOAT_EQ(X(unscaled), 0.5f);
}

TEST_F(TweenFixture, ThePoolStopsAReturnedTweenAndReplaysItWithItsDelayWhenHandedOutAgain) {
    // Outlives the test body: the engine's teardown destroys the copy, which stops it again.
    auto finished = std::make_shared<int>(0);
    const engine::Template& pulse =
        engine::Template::Register("PooledPulse", [finished](GameObject& root) {
            auto* tween = root.AddComponent<TweenScale>();
            tween->from = {0, 0, 0};
            tween->to = {1, 0, 0};
            tween->delay = 0.5f;
            tween->playOnStart = true;
            tween->finishingAction = [finished] { ++*finished; };
        });
    GameObject::Create("Pool")->AddComponent<Pool>();
    GameObject* copy = Pool::Instantiate(pulse);
    auto* tween = copy->GetComponent<TweenScale>();
    // Far enough to be past the 0.5 s delay, but not at the end, so the return interrupts a
    // running tween.
    engine.RunFrames(6, 0.25f);
    ASSERT_TRUE(tween->playing);
    EXPECT_GT(X(tween), 0.0f);

    Pool::Destroy(copy);
    EXPECT_EQ(*finished, 1) << "a return stops the tween with its finishing action";
    EXPECT_FALSE(tween->playing);
    EXPECT_EQ(X(tween), 0.0f);

    // The pool hands out the same object, so whatever the return failed to reset would show in
    // this second run.
    ASSERT_EQ(Pool::Instantiate(pulse), copy);
    engine.Step(0.25f); // the hand-out's start: plays again with the delay loaded
    EXPECT_TRUE(tween->playing);
    EXPECT_EQ(tween->currentDelay, 0.5f);
    // A remaining delay of exactly 0 still holds the tween, which is why 0.5 s costs three frames
    // and not two.
    engine.RunFrames(3, 0.25f); // 0.5 -> 0.25 -> 0 -> -0.25: three held frames
    EXPECT_EQ(X(tween), 0.0f);
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(X(tween), 0.25f);
    EXPECT_EQ(*finished, 1);
}
