/*
 * Assembles two developer scenes from code. The first sets up a camera, a pool and three tests
 * that do not depend on one another: an animated bird with a label, a small tower, and a square to
 * touch. Their builder hands each test component the objects it works on, and for the bird test
 * this happens while the test object is still inactive. The second builds the ordinary loading
 * scene and adds one object that survives the change of scene and carries the crew for the boss
 * fight.
 */
#include "content/DeveloperScene.h"

#include <memory>

#include "content/AvatarTemplates.h"
#include "content/BirdFlight.h"
#include "content/LoadingScene.h"
#include "content/Palette.h"
#include "content/SceneParts.h"
#include "core/DeveloperTests.h"
#include "core/Pool.h"
#include "defend/TestBossFight.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/PhysicsRaycaster.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvas.h"
#include "engine/UIGraphics.h"

using namespace engine;
using namespace scene_parts;

namespace {

// A bird's two test motions: resting, and a dive down and back.
std::shared_ptr<const AnimatorController> TestBirdAnimator() {
    // Built on the first call and shared by later ones, so a change to it would reach every
    // animator that uses it.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorState attack{.name = "Attack", .length = 0.6f};
        // The curve starts and ends at 0, so the bird returns to its own height after dropping 1.2
        // units at the middle.
        attack.moveY = AnimationCurve({{0, 0}, {0.5f, -1.2f}, {1, 0}});
        // The layer has no transitions, so the controller does not move into Attack by itself,
        // whatever Speed holds. The state has to be played by its name, which is the string given
        // to the bird test below; the two must stay equal.
        AnimatorLayer base{
            .name = "Base",
            .states = {{.name = "Default", .length = 1, .loop = true}, std::move(attack)}};
        return AnimatorController::Create(
            {.name = "TestBird",
             .parameters = {{.name = "Speed", .type = AnimatorParameterType::Float}},
             .layers = {std::move(base)}});
    }();
    return controller;
}

} // namespace

void BuildDeveloperTestsScene() {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform()->SetPosition({0, 3, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    // This is half the height of the view. With the camera at y 3 the view runs from y -2 to 8,
    // which takes in the bird at 6, the floors from -0.5 to 1.2 and the square at 1.
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(palette::SKY);
    // Lets pointer events reach colliders in the world; the square at the end of this function
    // needs it to be tapped and dragged.
    cameraGo->AddComponent<PhysicsRaycaster>();
    GameObject::Create("Pool")->AddComponent<Pool>();

    // The box across the bottom of the screen that names the bird's test.
    GameObject* canvasGo = GameObject::Create("TestCanvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Require(canvasGo);
    RectTransform* box = Node("TestBox", canvasGo->transform());
    box->SetAnchorMin({0, 0});
    box->SetAnchorMax({1, 0});
    box->SetPivot({0.5f, 0});
    // The anchors span the full width, so the x size is relative: the box is 160 narrower than the
    // canvas, 80 on either side. The y anchors coincide, so 60 is its real height.
    box->SetSizeDelta({-160, 60});
    box->SetAnchoredPosition({0, 0});
    auto* boxImage = box->gameObject()->AddComponent<Image>();
    boxImage->SetColor({0, 0, 0, 0.6f});
    // The box and its label must not take touches meant for the objects behind them.
    boxImage->SetRaycastTarget(false);
    auto* label = Stretch(Node("TestLabel", box))->gameObject()->AddComponent<Text>();
    label->SetFontSize(16);
    label->SetColor(Color::white());
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);

    GameObject* birdGo =
        Pool::Instantiate(BirdFlight::DemoCommonBird(), {-2, 6, 0}, Quaternion::identity());
    auto* birdAnimator = birdGo->AddComponent<Animator>();
    birdAnimator->SetRuntimeAnimatorController(TestBirdAnimator());
    // Made inactive so that the test knows its bird when it wakes.
    GameObject* testGo = GameObject::Create("TestBirdAttackAnimations");
    testGo->SetActive(false);
    auto* birdTest = testGo->AddComponent<TestBirdAttackAnimations>();
    birdTest->bird = birdAnimator;
    birdTest->testAnimation = "Attack";
    birdTest->label = label;
    testGo->SetActive(true);

    // Three floors and the pictures they step through.
    auto* climbers = GameObject::Create("TestClimbers")->AddComponent<TestClimbers>();
    const NamedSprite pictures[] = {
        {"brick", {.shape = SpriteShape::Rectangle, .size = {3, 0.8f}, .color = palette::BRICK}},
        {"stone",
         {.shape = SpriteShape::Rectangle, .size = {3, 0.8f}, .color = {0.6f, 0.6f, 0.65f, 1}}},
        {"wood",
         {.shape = SpriteShape::Rectangle, .size = {3, 0.8f}, .color = {0.55f, 0.35f, 0.2f, 1}}}};
    climbers->TowerSprites.assign(std::begin(pictures), std::end(pictures));
    for (int i = 0; i < 3; ++i) {
        // The floors stand at y -0.5, 0.35 and 1.2. The step of 0.85 against a height of 0.8
        // leaves a gap of 0.05 between them.
        GameObject* floor =
            Child(climbers, "Floor", {1.2f, -0.5f + 0.85f * static_cast<float>(i), 0});
        auto* sprite = floor->AddComponent<SpriteRenderer>();
        sprite->SetSprite(pictures[0].sprite);
        climbers->TowerSections.emplace_back(sprite);
    }

    // The square to tap and drag.
    GameObject* square = GameObject::Create("TestingInput");
    square->transform()->SetPosition({-2, 1, 0});
    Paint(*square, SpriteShape::Rectangle, {1.2f, 1.2f}, {0, 1, 0, 1}, 1);
    // As large as the painted square, so a touch counts just where the square is seen.
    square->AddComponent<BoxCollider>()->SetSize({1.2f, 1.2f, 1});
    square->AddComponent<TestingInput>();
}

void BuildBossFightScene() {
    BuildLoadingScene();
    // Kept through the load of the game scene, which it then steers into the fight.
    GameObject* starter = GameObject::Create("TestBossFight");
    DontDestroyOnLoad(starter);
    auto* fight = starter->AddComponent<TestBossFight>();
    // The crew holds addresses, not copies, so the avatar templates must outlive the fight object.
    for (Avatar::AvatarId id : {Avatar::AvatarId::seal, Avatar::AvatarId::fire,
                                Avatar::AvatarId::bolaruda, Avatar::AvatarId::clam})
        fight->crew.push_back(&AvatarTemplate(id));
}
