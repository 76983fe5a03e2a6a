/*
 * Checks when and how interpolations advance, end and stop. Each test creates one through the
 * controller, arms it with Init and steps the engine by fixed times, then compares the target's
 * value, the callback count and the static list of running interpolations. The first step only
 * takes an interpolation out of its delay, so a travel of n steps needs n + 1 frames; the frame
 * counts below rest on this. Easing, pooling, destroyed targets and a second controller are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Pool.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "ui/InterpolationController.h"
#include "ui/Interpolator.h"

using engine::GameObject;
using engine::Vector3;
using F = InterpolationFunctions;

namespace {

// Exact in binary: eight steps make exactly 1 s, which is what lets the ends be compared with
// EXPECT_EQ.
constexpr float DT = 0.125f;

class InterpolationFixture : public testing::Test {
protected:
    void SetUp() override {
        // The list is static and outlives a test, so it is emptied on both sides of each one.
        InterpolationController::interpolations.clear();
        GameObject::Create("Controller")->AddComponent<InterpolationController>();
    }
    void TearDown() override { InterpolationController::interpolations.clear(); }

    engine::Engine engine;
};

} // namespace

TEST_F(InterpolationFixture, TheFirstStepLeavesTheDelayAndTheLastWritesTheEndAndCallsBack) {
    GameObject* go = GameObject::Create("Mover");
    // Differs from the start given to Init, so that the first frame shows whether anything was
    // written yet.
    go->transform()->SetLocalPosition({-5, 0, 0});
    std::vector<GameObject*> ended;
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    it->Init(go->transform(), Vector3{0, 0, 0}, Vector3{8, 0, 0}, &F::EaseInQuad, 1.0f, 0.0f, true,
             [&](GameObject* owner) { ended.push_back(owner); });

    engine.Step(DT);
    EXPECT_EQ(go->transform()->localPosition().x, -5.0f) << "frame 1 only leaves the delay";
    for (int frame = 2; frame <= 8; ++frame) {
        engine.Step(DT);
        // Travel time lags the frame number by one. Frame 5 has u = 0.5, so x = 8 * 0.25 = 2.
        float u = DT * static_cast<float>(frame - 1);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 8.0f * u * u) << "frame " << frame;
        EXPECT_TRUE(ended.empty());
    }
    // The ninth step brings the travel to 8 * 0.125 = 1 s; the end value, the callback and the
    // removal from the list all come in this one step.
    engine.Step(DT);
    EXPECT_EQ(go->transform()->localPosition().x, 8.0f);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], go);
    EXPECT_TRUE(InterpolationController::interpolations.empty());
}

TEST_F(InterpolationFixture, ZeroTimeJumpsOnTheSecondStep) {
    GameObject* go = GameObject::Create("Mover");
    int calls = 0;
    auto* it = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    // No start is given, so it is taken from the target, whose scale is still one.
    it->Init(go->transform(), Vector3{3, 3, 3}, &F::Linear, 0.0f, 0.0f,
             [&](GameObject*) { ++calls; });
    engine.Step(DT);
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
    // Even with no duration the delay step comes first; this step then writes the end exactly and
    // calls back once.
    engine.Step(DT);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(calls, 1);
}

TEST_F(InterpolationFixture, TimeScaleZeroHoldsEvenTheDelayAndExtraDelayTimeIsDropped) {
    GameObject* go = GameObject::Create("Mover");
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    it->Init(go->transform(), Vector3{0, 0, 0}, Vector3{1, 0, 0}, &F::Linear, 1.0f, 0.5f, true);
    // Steps now carry no game time, so ten frames leave t at zero and the 0.5 s delay unbroken.
    engine::Time::SetTimeScale(0);
    engine.RunFrames(10, DT);
    EXPECT_EQ(it->t, 0.0f);
    EXPECT_EQ(it->interpolationState, Interpolation::InterpolationState::Delaying);
    engine::Time::SetTimeScale(1);
    engine.Step(0.275f);
    engine.Step(0.275f); // t reaches 0.55: the travel starts at 0, the 0.05 is lost
    EXPECT_EQ(it->interpolationState, Interpolation::InterpolationState::Interpolating);
    EXPECT_EQ(go->transform()->localPosition().x, 0.0f);
    // A quarter of the 1 s travel gives 0.25; had the extra 0.05 been carried over, it would be
    // 0.30.
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.25f);
}

TEST_F(InterpolationFixture, EulerAnglesBlendWithoutWrapping) {
    GameObject* go = GameObject::Create("Turner");
    auto* it = InterpolationController::CreateInterpolation<RotationInterpolation>();
    // The angles are blended as plain numbers, the long way down from 350 to 10. The short way
    // through 360 would stand at 355 after a quarter.
    it->Init(go->transform(), Vector3{0, 0, 350}, Vector3{0, 0, 10}, &F::Linear, 1.0f, 0.0f, true);
    engine.RunFrames(3, DT); // progress 0.25: 350 - 85
    // Compared as rotations, because the same turn can be read back as different Euler angles.
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->localRotation(),
                                        engine::Quaternion::Euler(0, 0, 265)),
              0.01f);
}

TEST_F(InterpolationFixture, OvershootingEasingsMoveColoursBeyondTheirEndsButNotGroupAlpha) {
    GameObject* go = GameObject::Create("Sprite");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* colour = InterpolationController::CreateInterpolation<ColorInterpolation>();
    // Both run on the same easing and timing, so a difference in their peaks comes from how each
    // kind writes its value.
    colour->Init(sprite, engine::Color{0, 0, 0, 0}, engine::Color{1, 1, 1, 1}, &F::EaseOutBack,
                 1.0f, 0.0f);
    auto* alpha = InterpolationController::CreateInterpolation<CGAlphaInterpolation>();
    alpha->Init(group, 0.0f, 1.0f, &F::EaseOutBack, 1.0f, 0.0f);
    // The peaks are collected frame by frame, since the overshoot is over by the time the travel
    // ends.
    float maxRed = 0, maxAlpha = 0;
    // One step for the delay and eight for the 1 s travel, so the last one writes the end.
    for (int i = 0; i < 9; ++i) {
        engine.Step(DT);
        maxRed = std::max(maxRed, sprite->color().r);
        maxAlpha = std::max(maxAlpha, group->alpha());
    }
    EXPECT_GT(maxRed, 1.05f);
    // The group's alpha stops at 1 while the colour's red passes 1.05 on the way.
    EXPECT_EQ(maxAlpha, 1.0f);
    EXPECT_EQ(sprite->color().r, 1.0f);
}

TEST_F(InterpolationFixture, ADestroyedTargetEndsItsInterpolationSilently) {
    GameObject* go = GameObject::Create("Doomed");
    int calls = 0;
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    it->Init(go->transform(), Vector3{1, 0, 0}, &F::Linear, 1.0f, 0.0f, false,
             [&](GameObject*) { ++calls; });
    // One step for the delay and two of travel, so the target goes while its interpolation is
    // under way.
    engine.RunFrames(3, DT);
    // Immediate, so that the target is already gone when the next step ticks its interpolation.
    engine::DestroyImmediate(go);
    engine.Step(DT);
    EXPECT_TRUE(InterpolationController::interpolations.empty());
    // Longer than the whole 1 s travel, so a callback that was merely postponed would show up
    // here.
    engine.RunFrames(10, DT);
    EXPECT_EQ(calls, 0);
}

TEST_F(InterpolationFixture, StopLeavesTheValueAndStopGameObjectSparesChildren) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    int calls = 0;
    // One counter for all three, so the final count shows whether a stopped interpolation still
    // called back.
    auto count = [&](GameObject*) { ++calls; };
    auto* onParent = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    onParent->Init(parent->transform(), Vector3{2, 2, 2}, &F::Linear, 1.0f, 0.0f, count);
    auto* onChild = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    onChild->Init(child->transform(), Vector3{2, 2, 2}, &F::Linear, 1.0f, 0.0f, count);
    auto* second = InterpolationController::CreateInterpolation<PositionInterpolation>();
    second->Init(parent->transform(), Vector3{4, 0, 0}, &F::Linear, 1.0f, 0.0f, true, count);
    engine.RunFrames(3, DT);

    // The result tells whether something was running to stop, hence false the second time.
    EXPECT_TRUE(InterpolationController::Stop(second));
    EXPECT_FALSE(InterpolationController::Stop(second));
    // Takes the parent's remaining scale interpolation. The child hangs below the parent in the
    // hierarchy, yet its own entry stays in the list.
    EXPECT_TRUE(InterpolationController::StopGameObject(parent));
    EXPECT_FALSE(InterpolationController::StopGameObject(parent));
    ASSERT_EQ(InterpolationController::interpolations.size(), 1u);
    EXPECT_EQ(InterpolationController::interpolations[0].get(), onChild);

    // Stopped a quarter of the way from 1 to 2, at 1.25; stopping neither finishes the travel nor
    // puts the old scale back.
    Vector3 parentScale = parent->transform()->localScale();
    engine.RunFrames(10, DT);
    EXPECT_EQ(parent->transform()->localScale(), parentScale);
    EXPECT_EQ(child->transform()->localScale(), (Vector3{2, 2, 2}));
    // The child's interpolation is the one that ran to its end.
    EXPECT_EQ(calls, 1);
}

TEST_F(InterpolationFixture, AnInterpolatorBackInThePoolRestoresItsValueThenKeepsMoving) {
    const engine::Template& pulse = engine::Template::Register("PooledPulse", [](GameObject& root) {
        auto* interpolator = root.AddComponent<ScaleInterpolator>();
        // Time and easing keep their defaults, which the values below show to act as 1 s of linear
        // travel.
        interpolator->from = {0, 0, 0};
        interpolator->to = {2, 2, 2};
    });
    GameObject::Create("Pool")->AddComponent<Pool>();
    GameObject* go = Pool::Instantiate(pulse);
    ASSERT_EQ(InterpolationController::interpolations.size(), 1u) << "made: started once";
    // Four of the five steps travel: 4 * 0.125 = 0.5, halfway from 0 to 2.
    engine.RunFrames(5, DT); // progress 0.5
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);

    Pool::Destroy(go);
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
    // Going back to the pool did not stop the interpolation. Its progress moves on to 0.625, and
    // 0.625 * 2 = 1.25 is written over whatever scale the object had.
    engine.Step(DT);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.25f);

    // The pool hands out the same object again, and this starts a second interpolation while the
    // first is still in the list.
    ASSERT_EQ(Pool::Instantiate(pulse), go);
    EXPECT_EQ(InterpolationController::interpolations.size(), 2u) << "handed out again: again";
}

TEST_F(InterpolationFixture, ASecondControllerRemovesItselfAndOnlyOneTicks) {
    GameObject* extra = GameObject::Create("Extra");
    extra->AddComponent<InterpolationController>();
    // The fixture's own controller already exists, and within this step one of the two has to go.
    engine.Step(DT);
    EXPECT_EQ(engine::FindObjectsOfType<InterpolationController>().size(), 1u);

    GameObject* go = GameObject::Create("Mover");
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    it->Init(go->transform(), Vector3{0, 0, 0}, Vector3{1, 0, 0}, &F::Linear, 1.0f, 0.0f, true);
    // One step for the delay and one of travel. Two ticking controllers would advance it twice a
    // frame and take it past 0.125.
    engine.RunFrames(2, DT);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.125f);
}
