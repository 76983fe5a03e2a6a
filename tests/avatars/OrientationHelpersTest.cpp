/*
 * Builds small game objects, moves them or calls their components by hand, and reads back what
 * those components write to transforms, sprites and animator parameters. In the tests that follow
 * motion, the order is to place the object, step the engine, then read, because the results come
 * from how the position changed between steps. Three tests share a character whose sprite sits off
 * centre on a child, so that mirroring shows in the offset as well as in the flip flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Pool.h"
#include "defend/AnimationMove.h"
#include "defend/FlipForMovement.h"
#include "defend/Flippable.h"
#include "defend/Heading.h"
#include "defend/LayerForMovement.h"
#include "defend/Levitation.h"
#include "defend/RndVelocityRigidbody.h"
#include "defend/SimpleRotation.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;

// GoogleTest makes a new fixture for each test, so the engine exists before the body creates its
// first object and no test sees the objects of another.
struct HelpersFixture : ::testing::Test {
    engine::Engine engine;

    // A character with one sprite at local x 0.5 on a child.
    static SpriteRenderer* Character(GameObject*& root) {
        // The root comes back through the parameter and the child's renderer as the result. The
        // offset must not be 0, or a change of its sign could not be seen.
        root = GameObject::Create("Character");
        GameObject* part = GameObject::Create("Part");
        part->transform()->SetParent(root->transform(), false);
        part->transform()->SetLocalPosition({0.5f, 0, 0});
        return part->AddComponent<SpriteRenderer>();
    }
};

TEST_F(HelpersFixture, FlippingMirrorsEachRenderersOffsetEveryTimeItFacesLeft) {
    GameObject* root = nullptr;
    SpriteRenderer* part = Character(root);
    auto* flippable = root->AddComponent<Flippable>();
    struct Step {
        float dir;
        float x;
        bool flipped;
    };
    // Each row starts from the offset the row before it left. The first left turns 0.5 into -0.5,
    // and the second turns it back to 0.5 while the flip flag stays set. Right and 0 clear the
    // flag and leave the offset alone.
    const Step steps[] = {{-1, -0.5f, true}, {-1, 0.5f, true}, {1, 0.5f, false}, {0, 0.5f, false}};
    for (const Step& s : steps) {
        flippable->SetDirection(s.dir);
        EXPECT_FLOAT_EQ(part->transform()->localPosition().x, s.x) << "after " << s.dir;
        EXPECT_EQ(part->flipX(), s.flipped) << "after " << s.dir;
    }
    flippable->SetDirection(Flippable::FlipDirection::Left);
    EXPECT_EQ(flippable->currentDir, -1);
}

TEST_F(HelpersFixture, ACharacterStandingStillKeepsItsFacingAndTakesTheLeftLayer) {
    GameObject* root = nullptr;
    SpriteRenderer* part = Character(root);
    root->AddComponent<Flippable>();
    root->AddComponent<FlipForMovement>();
    auto* layers = root->AddComponent<LayerForMovement>();
    layers->leftLayer = "Left";
    layers->rightLayer = "Right";
    // One frame at x 0 before the first move, so the next step has a known place to measure the
    // move of -1 from.
    engine.Step(kDt);

    root->transform()->SetPosition({-1, 0, 0});
    engine.Step(kDt);
    EXPECT_TRUE(part->flipX());
    EXPECT_EQ(part->sortingLayerName(), "Left");
    root->transform()->SetPosition({0, 0, 0});
    engine.Step(kDt);
    EXPECT_FALSE(part->flipX());
    EXPECT_EQ(part->sortingLayerName(), "Right");
    engine.Step(kDt); // still
    EXPECT_FALSE(part->flipX());
    // No movement counts as left for the layer, so stopping after a move to the right swaps
    // "Right" for "Left" while the sprite still faces right.
    EXPECT_EQ(part->sortingLayerName(), "Left");
}

TEST_F(HelpersFixture, AnimationMoveFeedsTheSignOfEachAxisAndKeepsItWhileStill) {
    GameObject* root = nullptr;
    SpriteRenderer* part = Character(root);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Create(
        {.name = "Moves",
         .parameters = {{.name = "upMove"}, {.name = "rightMove"}, {.name = "forwardMove"}},
         .layers = {{.name = "Base", .states = {{.name = "Still", .loop = true}}}}}));
    root->AddComponent<Flippable>();
    auto* move = root->AddComponent<AnimationMove>();
    engine.Step(kDt);

    // Moves of -0.1 and 0.2 must arrive as -1 and 1: the sign is fed, not the distance.
    root->transform()->SetPosition({-0.1f, 0.2f, 0});
    engine.Step(kDt);
    EXPECT_EQ(animator->GetFloat("rightMove"), -1);
    EXPECT_EQ(animator->GetFloat("upMove"), 1);
    EXPECT_EQ(animator->GetFloat("forwardMove"), 0) << "z never moved";
    EXPECT_TRUE(part->flipX());
    engine.Step(kDt);
    EXPECT_EQ(animator->GetFloat("rightMove"), -1);
    EXPECT_TRUE(part->flipX());

    // Switching off sets the parameters to 0 at once; no step runs before they are read.
    move->SetEnabled(false);
    EXPECT_EQ(animator->GetFloat("rightMove"), 0);
    EXPECT_EQ(animator->GetFloat("upMove"), 0);
}

TEST_F(HelpersFixture, HeadingTurnsToTheMeanRecentMotion) {
    GameObject* go = GameObject::Create("Bird");
    auto* heading = go->AddComponent<Heading>();
    heading->PoolStart(true);
    // Each frame moves 0.1 right and 0.01 up, a slope of about 5.7 degrees, inside the bounds of 0
    // and 10.
    for (int i = 1; i <= 3; ++i) {
        go->transform()->SetPosition({0.1f * i, 0.01f * i, 0});
        engine.Step(kDt);
    }
    float angle = go->transform()->eulerAngles().z;
    EXPECT_GT(angle, 0);
    EXPECT_LT(angle, 10);
    EXPECT_EQ(go->transform()->localScale().y, 1);
    // From x 0.3 the bird goes to 0.1, -0.1, -0.3 and -0.5. These larger steps outweigh the
    // earlier ones to the right, so the mean points left and the y scale turns to -1.
    for (int i = 1; i <= 4; ++i) {
        go->transform()->SetPosition({0.3f - 0.2f * i, 0.03f, 0});
        engine.Step(kDt);
    }
    EXPECT_EQ(go->transform()->localScale().y, -1);
}

TEST_F(HelpersFixture, LevitationBobsOnWhileTheGameIsPaused) {
    GameObject* go = GameObject::Create("Cloud");
    go->transform()->SetLocalPosition({0, 2, 0});
    auto* levitation = go->AddComponent<Levitation>();
    engine::Time::SetTimeScale(0);
    // Thirty frames make half a second of unscaled time, so t passes 0.4 although the time scale
    // is 0.
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_NEAR(go->transform()->localPosition().y, 2 + std::sin(levitation->t), 1e-4f);
    EXPECT_GT(levitation->t, 0.4f);
    // The scale is set through a static call, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(HelpersFixture, RandomVelocitiesMadeAtTheSameTowerHeightAreTheSame) {
    engine::Time::SetFixedDeltaTime(kDt); // one physics step a frame, for both copies
    std::vector<std::vector<Vector3>> drawn;
    for (int copy = 0; copy < 2; ++copy) {
        GameObject* go = GameObject::Create("Drifter");
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Without gravity, the recorded velocities come from the component alone.
        body->SetUseGravity(false);
        go->AddComponent<RndVelocityRigidbody>();
        drawn.emplace_back();
        for (int i = 0; i < 40; ++i) {
            engine.Step(kDt);
            drawn.back().push_back(body->velocity());
        }
        // The first copy is gone before the second is made, so the second starts later in engine
        // time and must still draw the same velocities.
        engine::DestroyImmediate(go);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0].front(), drawn[0].back()) << "it changes at its interval";
}

TEST_F(HelpersFixture, ASimpleRotationFromThePoolStaysStillUntilSwitchedOn) {
    GameObject::Create("Pool")->AddComponent<Pool>();
    const engine::Template& spinner = engine::Template::Register(
        "HelpersSpinner", [](GameObject& root) { root.AddComponent<SimpleRotation>(); });
    GameObject* go = Pool::Instantiate(spinner);
    auto* rotation = go->GetComponent<SimpleRotation>();
    for (int i = 0; i < 5; ++i) engine.Step(kDt);
    EXPECT_FALSE(rotation->enabled());
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{}));
    rotation->SetEnabled(true);
    engine.Step(kDt);
    // Only the distance is checked: one enabled frame puts the object on a circle of radius 1, at
    // whatever angle.
    EXPECT_NEAR(go->transform()->localPosition().magnitude(), 1.0f, 1e-5f);
}

} // namespace
