/*
 * Checks the timed effects on text labels: a move and a fade that play when enabled, and a timer
 * that returns a pooled label. The tests step frames of 0.1 s and look just before and just after
 * a duration ends. Disabling and enabling an object, or taking it from the pool again, must start
 * its time from zero.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/Pool.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIRectTransform.h"
#include "ui/UITextAlphaEffect.h"
#include "ui/UITextDestroy.h"
#include "ui/UITextMoveEffect.h"

namespace {

constexpr float DT = 0.1f;

TEST(TextEffectsTest, AMoveCallsItsCallbackBeforeTheSnapAndAFadeRestartsOnEachEnable) {
    engine::Engine engine;
    UITextMoveEffect* move = nullptr;
    UITextAlphaEffect* fade = nullptr;
    engine::CanvasGroup* group = nullptr;
    // Empty until the callback runs, so a callback that never came is told apart from one at
    // position 0.
    std::optional<engine::Vector3> atCallback;
    engine.BuildBatch([&] {
        engine::GameObject* go = engine::GameObject::Create("Label");
        engine::RectTransform::Require(go);
        group = go->AddComponent<engine::CanvasGroup>();
        fade = go->AddComponent<UITextAlphaEffect>();
        fade->alphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        move = go->AddComponent<UITextMoveEffect>();
        // A curve that ends half way, so the snap to the end shows.
        move->moveCurve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
        move->to = {100, 0, 0};
        // The curve ends at 0.5 and the target is x = 100, so the callback must see 50, before the
        // position jumps to 100.
        move->callback = [&] { atCallback = move->rectTransform->anchoredPosition3D(); };
    });
    for (int i = 0; i < 15; ++i) engine.Step(DT);
    ASSERT_TRUE(atCallback.has_value());
    EXPECT_NEAR(atCallback->x, 50, 1e-3) << "the callback comes before the snap";
    EXPECT_EQ(move->rectTransform->anchoredPosition3D(), (engine::Vector3{100, 0, 0}));
    EXPECT_FLOAT_EQ(group->alpha(), 1);

    move->gameObject()->SetActive(false);
    move->gameObject()->SetActive(true);
    // A single frame, so values still near the start prove a restart.
    engine.Step(DT);
    EXPECT_LT(group->alpha(), 0.5f) << "enabled again, the fade starts over";
    EXPECT_LT(move->rectTransform->anchoredPosition3D().x, 50) << "and so does the move";
}

TEST(TextEffectsTest, ALabelGoesBackToThePoolItsTimeInRealSecondsAfterEachTimeItIsTaken) {
    engine::Engine engine;
    engine::GameObject::Create("Pool")->AddComponent<Pool>();
    engine.Step(DT);
    const engine::Template& kind =
        engine::Template::Register("TestTimedLabel", [](engine::GameObject& root) {
            root.AddComponent<UITextDestroy>()->time = 0.5f;
        });
    auto inPool = [](engine::GameObject* label) {
        return label->GetComponent<PoolHandler>()->IsDestroyed();
    };
    // Paused: the label still goes, on real time.
    engine::Time::SetTimeScale(0);
    engine::GameObject* label = Pool::Instantiate(kind);
    // Four frames are 0.4 s, short of the label's 0.5 s; two more make 0.6 s, which leaves room
    // for rounding in sums of 0.1.
    for (int i = 0; i < 4; ++i) engine.Step(DT);
    EXPECT_FALSE(inPool(label));
    engine.Step(DT);
    engine.Step(DT);
    EXPECT_TRUE(inPool(label));
    engine::Time::SetTimeScale(1);

    // Taken again, it counts from the start.
    EXPECT_EQ(Pool::Instantiate(kind), label);
    // The pool has handed out the same object, so time left over from its first use would send it
    // back too early here.
    for (int i = 0; i < 4; ++i) engine.Step(DT);
    EXPECT_FALSE(inPool(label));
    engine.Step(DT);
    engine.Step(DT);
    EXPECT_TRUE(inPool(label));
}

} // namespace
