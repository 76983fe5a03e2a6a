/*
 * Steps a fading component and a sliding one through frames of fixed length and compares the alpha
 * or position with values worked out by hand. Both fixtures run one frame during set-up, because
 * the components prepare themselves on their first frame. A fade or slide takes its first step
 * inside the call that starts it, so the frame counts below are one lower than the number of
 * steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Fader.h"
#include "ui/Hider.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// An eighth is exact in binary, so sums of it carry no rounding error and many checks can use
// exact equality. Eight frames make one second.
constexpr float DT = 0.125f;

class FaderFixture : public testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Faded");
        fader = go->AddComponent<Fader>();
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(go->transform(), false);
        // Two kinds of target are faded: a sprite, whose alpha is part of its colour, and an
        // image, whose alpha sits in its canvas renderer.
        sprite = child->AddComponent<engine::SpriteRenderer>();
        sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(go->transform(), false);
        image = label->AddComponent<engine::Image>();
        engine.Step(DT); // the fader collects on its first frame
    }

    engine::Engine engine;
    Fader* fader = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Image* image = nullptr;
};

} // namespace

TEST_F(FaderFixture, AFadeOutWritesEachFrameAndEndsOnItsFifthStep) {
    fader->SetAlpha(1.5f);
    EXPECT_EQ(fader->GetAlpha(), 1.0f);
    fader->FadeOut(0.5f);
    // The first value is read before any frame. A step takes 0.125 / 0.5 = 0.25 off the alpha, so
    // it is already 0.75; the fifth step finds 0 and ends the routine.
    std::vector<float> seen{sprite->color().a};
    for (int i = 0; i < 4; ++i) {
        engine.Step(DT);
        seen.push_back(sprite->color().a);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_EQ(sprite->color().r, 0.2f) << "only the alpha changes";
    EXPECT_EQ(image->canvasRenderer().GetAlpha(), 0.0f);
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
    fader->SetAlpha(-1.0f);
    EXPECT_EQ(fader->GetAlpha(), 0.0f);
}

TEST_F(FaderFixture, InUpdateModesSetAlphaOnlyStoresTheValue) {
    for (Fader::UpdateMode mode : {Fader::UpdateMode::OnUpdate, Fader::UpdateMode::OnLateUpdate}) {
        fader->updateMode = mode;
        float before = sprite->color().a;
        // Picks a value on the other side of 0.5, so a write that came too early would be seen: 1
        // goes to 0.25, then 0.25 to 0.75.
        fader->SetAlpha(before > 0.5f ? 0.25f : 0.75f);
        EXPECT_EQ(sprite->color().a, before);
        engine.Step(DT);
        EXPECT_EQ(sprite->color().a, fader->GetAlpha());
    }
}

TEST_F(FaderFixture, ARemovedRendererIsNoticedAndTheRestStillFade) {
    engine::DestroyImmediate(sprite->gameObject());
    fader->SetAlpha(0.5f);
    // The destroyed sprite is dropped from the list when the alpha is next set.
    EXPECT_EQ(fader->renderers.size(), 0u);
    EXPECT_EQ(image->canvasRenderer().GetAlpha(), 0.5f);
}

namespace {

class HiderFixture : public testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Panel");
        rect = engine::RectTransform::Require(go);
        hider = go->AddComponent<Hider>();
        hider->timeToHide = 1.0f;
        engine.Step(DT); // first frame: placed at the hide position
    }
    float X() const { return rect->anchoredPosition3D().x; }

    engine::Engine engine;
    Hider* hider = nullptr;
    engine::RectTransform* rect = nullptr;
};

} // namespace

TEST_F(HiderFixture, AHideHalfWayThroughTheShowSlideReversesOverTheTimeAlreadyRun) {
    EXPECT_EQ(X(), -512.0f);
    hider->Show(false); // its first slide step runs at once
    engine.RunFrames(3, DT);
    // The step inside Show plus three frames make 4 × 0.125 = 0.5, half of the one-second slide
    // from -512 to 0.
    EXPECT_FLOAT_EQ(hider->t, 0.5f);
    EXPECT_FLOAT_EQ(X(), -256.0f) << "smoothstep is 0.5 half-way";

    hider->Hide(false);
    // The way back takes as long as the slide had run and starts from where the panel is, so it
    // neither jumps nor crawls.
    EXPECT_FLOAT_EQ(hider->movingTime, 0.5f);
    EXPECT_EQ(hider->from, (Vector3{-256, 0, 0}));
    EXPECT_TRUE(hider->hiding);
    engine.Step(DT); // t 0.25 of 0.5
    EXPECT_FLOAT_EQ(X(), -256.0f - 256.0f * 0.5f);
    engine.RunFrames(3, DT);
    EXPECT_EQ(X(), -512.0f);
    EXPECT_FALSE(hider->gameObject()->activeSelf());
    EXPECT_FALSE(hider->hiding);
}

TEST_F(HiderFixture, APinnedHiderIgnoresItsCountdownUntilAnOverridingHide) {
    hider->Show(true);
    // Five seconds, well past the one-second timeToHide, and the panel still rests at its shown
    // place.
    engine.RunFrames(40, DT);
    EXPECT_EQ(X(), 0.0f);
    hider->Hide(false);
    EXPECT_FALSE(hider->hiding);
    hider->Hide(true);
    EXPECT_TRUE(hider->hiding);
    // The overriding hide also removes the pin.
    EXPECT_FALSE(hider->dontHide);
    engine.RunFrames(10, DT);
    EXPECT_FALSE(hider->gameObject()->activeSelf());
}

TEST_F(HiderFixture, AnUnpinnedShowHidesByItselfAfterItsTime) {
    // Longer than the one-second slide, so there is time in which the panel rests before it hides.
    hider->timeToHide = 2.0f;
    hider->Show(false);
    engine.RunFrames(8, DT); // arrives after 1 s
    EXPECT_EQ(X(), 0.0f);
    EXPECT_TRUE(hider->gameObject()->activeSelf());
    engine.RunFrames(8, DT); // 2 s since the show, then the hide slide begins
    EXPECT_TRUE(hider->hiding);
    engine.RunFrames(10, DT);
    EXPECT_FALSE(hider->gameObject()->activeSelf());
}
