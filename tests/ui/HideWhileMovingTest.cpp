#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UICanvasGroup.h"
#include "ui/HideWhileMoving.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

} // namespace

// A tag made where its jar appears starts hidden, stays hidden while it glides, and fades back
// in over its fade time once it rests; a drift below the rest speed does not hide it again.
TEST(HideWhileMovingTest, ATagIsHiddenWhileItGlidesAndFadesBackInOnceAtRest) {
    engine::Engine engine;
    engine::GameObject* tag = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine.BuildBatch([&] {
        tag = engine::GameObject::Create("Tag");
        group = tag->AddComponent<engine::CanvasGroup>();
        auto* hide = tag->AddComponent<HideWhileMoving>();
        hide->group = group;
        hide->fadeInTime = 0.2f;
    });
    engine.Step(DT);
    EXPECT_FLOAT_EQ(group->alpha(), 0) << "its first frame";
    engine.RunFrames(6, DT);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.01f) << "half faded in after 0.1 s at rest";
    for (int frame = 0; frame < 10; ++frame) {
        tag->transform()->SetPosition({600 - 20.0f * frame, 200, 0});
        engine.Step(DT);
        EXPECT_FLOAT_EQ(group->alpha(), 0) << "gliding, frame " << frame;
    }
    engine.RunFrames(13, DT);
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "back in and at rest";
    tag->transform()->SetPosition(tag->transform()->position() + engine::Vector3{1, 0, 0});
    engine.Step(DT);
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "a pixel's drift";
}
