#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIRectTransform.h"
#include "ui/UITextAlphaEffect.h"
#include "ui/UITextMoveEffect.h"

namespace {

constexpr float DT = 0.1f;

TEST(TextEffectsTest, AMoveCallsItsCallbackBeforeTheSnapAndAFadeRestartsOnEachEnable) {
    engine::Engine engine;
    UITextMoveEffect* move = nullptr;
    UITextAlphaEffect* fade = nullptr;
    engine::CanvasGroup* group = nullptr;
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
        move->callback = [&] { atCallback = move->rectTransform->anchoredPosition3D(); };
    });
    for (int i = 0; i < 15; ++i) engine.Step(DT);
    ASSERT_TRUE(atCallback.has_value());
    EXPECT_NEAR(atCallback->x, 50, 1e-3) << "the callback comes before the snap";
    EXPECT_EQ(move->rectTransform->anchoredPosition3D(), (engine::Vector3{100, 0, 0}));
    EXPECT_FLOAT_EQ(group->alpha(), 1);

    move->gameObject()->SetActive(false);
    move->gameObject()->SetActive(true);
    engine.Step(DT);
    EXPECT_LT(group->alpha(), 0.5f) << "enabled again, the fade starts over";
    EXPECT_LT(move->rectTransform->anchoredPosition3D().x, 50) << "and so does the move";
}

} // namespace
