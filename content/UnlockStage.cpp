#include "content/UnlockStage.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "avatars/CloudSlot.h"
#include "content/AvatarPalette.h"
#include "content/BirdFlight.h"
#include "content/DefendTemplates.h"
#include "content/Palette.h"
#include "content/SceneParts.h"
#include "core/FollowIngameObject.h"
#include "core/ScreenAutoKill.h"
#include "core/SmoothFollow.h"
#include "core/Visibility.h"
#include "core/Waitable.h"
#include "defend/AnimationEvents.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/Levitation.h"
#include "economy/StorageVase.h"
#include "economy/UnlockGemInBird.h"
#include "economy/UnlockInventoryVase.h"
#include "economy/UnlockReferences.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Localize.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Node;
using scene_parts::Once;
using scene_parts::Paint;
using scene_parts::Stretch;

constexpr int RARITIES = static_cast<int>(Avatar::AvatarRarity::Length);
constexpr Color BANNER = Color::FromRgb(0x000000, 0.55f);
constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color INK = Color::FromRgb(0x2B2B3A);
constexpr Color BUTTON = Color::FromRgb(0xF2A541);
constexpr Color GENIE_BODY = Color::FromRgb(0xF28DB2);
constexpr Color GENIE_BELLY = Color::FromRgb(0xFFD1E0);
constexpr Color EYE = Color::FromRgb(0xFFFFFF);
constexpr Color PUPIL = Color::FromRgb(0x212121);
constexpr Color JAR = Color::FromRgb(0x5FA8A0);
constexpr Color JAR_RIM = Color::FromRgb(0x3E7C75);
constexpr Color SPARKLE = Color::FromRgb(0xFFF59D);
constexpr std::array<Color, 5> CONFETTI{palette::SKY_PARTY_1, palette::SKY_PARTY_2,
                                        palette::SKY_PARTY_3, palette::SKY_PARTY_4, SPARKLE};

// The stage over the tower's top, in units from the top view (the crew stands about 1.6 up).
// The gem cloud comes down into the middle of the view, moves aside to the right once the
// avatar is shown, and the genie speaks from the left, low enough that its bubble stays under
// the HUD's counters; two more places wait for clouds of avatars a copy replaces.
constexpr Vector3 STAGE1_SLOT{0, 3.6f, 0};
constexpr Vector3 STAGE2_SLOT{1.5f, 3.3f, 0};
constexpr std::array<Vector3, 2> SPARE_SLOTS{{{1.9f, 2.3f, 0}, {-1.9f, 2.2f, 0}}};
constexpr Vector3 GENIE_PLACE{-1.4f, 3.1f, 0};
constexpr Vector3 JAR_PLACE{0.4f, 2.6f, 0};
// The camera rises a little to the gem, and settles back between gem and crew for the genie.
constexpr Vector3 CAMERA_STAGE0{0, 0.8f, 0};
constexpr Vector3 CAMERA_STAGE1{0, 1.3f, 0};
constexpr Vector3 CAMERA_STAGE2{0, 1.0f, 0};
// The view is flat, so the zooms only time the dance: it stops 2 s after the gem breaks.
constexpr float ZOOM_STAGE0 = 0;
constexpr float ZOOM_STAGE1 = 1.5f;
constexpr float ZOOM_STAGE2 = 0;
// Seconds the gem bird roams before it flies off with the gem: time for a few shots.
constexpr float GEM_BIRD_FLY_TIME = 12;

// What this file draws sits in the action layer, with the avatars.
SpriteRenderer* Shape(GameObject& go, SpriteShape shape, Vector2 size, Color color, int order) {
    return Paint(go, shape, size, color, order, "Action");
}

// --- The gem bird ---

// A common bird with the gem under it, in the colour of the gem's rarity. It does not attack:
// the defend phase sends it to roam until it is shot or flies off.
void BuildGemBird(GameObject& root) {
    DefendTemplates::YellowBirdBody(root);
    BirdRndAttackStrategy* strategy = BirdFlight::AddCommonFlight(root);
    strategy->enabledAttack = false;
    strategy->returnFlyTime = GEM_BIRD_FLY_TIME;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* visibility = root.AddComponent<Visibility>();
    visibility->spriteRenderer = root.GetComponent<SpriteRenderer>();
    // Leaves the scene once it has escaped out of view; the fight waits for that.
    root.AddComponent<ScreenAutoKill>()->SetEnabled(false);
    root.AddComponent<Waitable>();

    GameObject* gem = Child(root, "Gem", {0, -0.35f, 0});
    auto* carried = gem->AddComponent<UnlockGemInBird>();
    carried->gemSprite = Shape(*gem, SpriteShape::Polygon, {0.3f, 0.4f},
                               palette::RarityColor(Avatar::AvatarRarity::Basic), 12);
    carried->gemSprite->SetPolygon({{0, 0.22f}, {0.16f, 0.04f}, {0, -0.22f}, {-0.16f, 0.04f}});
    for (int i = 0; i < RARITIES; ++i) {
        WorldSprite look;
        look.shape = SpriteShape::Polygon;
        look.size = {0.3f, 0.4f};
        look.color = palette::RARITY[static_cast<size_t>(i)];
        look.polygon = carried->gemSprite->polygon();
        carried->gemSprites.push_back(look);
    }
}

// --- The unlock genie ---

std::shared_ptr<const AnimatorController> UnlockGenieAnimator() {
    // It pops in, idles, and on "Exit" leaves and removes itself.
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "UnlockGenie",
         .parameters = {{.name = UnlockState::GENIE_EXIT_TRIGGER,
                         .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Enter", .length = 0.6f},
                         {.name = "Idle", .length = 1, .loop = true},
                         {.name = "Exit",
                          .length = 0.6f,
                          .events = {{.normalizedTime = 1,
                                      .event = {.functionName = "DestroyObject"}}}}},
              .transitions = {{.from = "Enter", .to = "Idle", .hasExitTime = true, .exitTime = 1},
                              {.from = AnimatorTransition::kAnyState,
                               .to = "Exit",
                               .conditions = {{.parameter = UnlockState::GENIE_EXIT_TRIGGER}}}}}}});
    return controller;
}

// A small rosy genie that floats beside the gem cloud and speaks of the unlock.
void BuildUnlockGenie(GameObject& root) {
    root.transform()->SetLocalPosition(GENIE_PLACE);
    GameObject* art = Child(root, "Art");
    Shape(*Child(*art, "Tail", {0.2f, -0.45f, 0}), SpriteShape::Ellipse, {0.3f, 0.55f}, GENIE_BODY,
          20);
    Shape(*art, SpriteShape::Ellipse, {0.85f, 1.0f}, GENIE_BODY, 21);
    Shape(*Child(*art, "Belly", {0, -0.12f, 0}), SpriteShape::Ellipse, {0.45f, 0.45f}, GENIE_BELLY,
          22);
    for (float x : {-0.16f, 0.16f}) {
        GameObject* eye = Child(*art, "Eye", {x, 0.22f, 0});
        Shape(*eye, SpriteShape::Ellipse, {0.18f, 0.22f}, EYE, 23);
        Shape(*Child(*eye, "Pupil", {0.03f, -0.02f, 0}), SpriteShape::Ellipse, {0.08f, 0.1f}, PUPIL,
              24);
    }
    auto* hover = art->AddComponent<Levitation>();
    hover->minAmp = hover->maxAmp = 0.08f;
    hover->minFreq = hover->maxFreq = 0.6f;
    Child(root, "BubblePoint", {0.2f, 0.95f, 0});
    root.AddComponent<AnimationEvents>();
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(UnlockGenieAnimator());
}

// --- The inventory jar ---

std::shared_ptr<const AnimatorController> InventoryJarAnimator() {
    // The storage jar's triggers, and the catch of its sparkle: the entry sends the sparkle in,
    // "End" is the jar's little gulp when it arrives.
    auto trigger = [](const char* name) {
        return AnimatorParameter{.name = name, .type = AnimatorParameterType::Trigger};
    };
    auto on = [](const char* from, const char* to, const char* parameter) {
        return AnimatorTransition{.from = from, .to = to, .conditions = {{.parameter = parameter}}};
    };
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "UnlockInventoryJar",
         .parameters = {trigger(StorageVase::openHash), trigger(StorageVase::spitHash),
                        trigger(StorageVase::stayOpenHash), trigger(StorageVase::closeHash),
                        trigger(UnlockInventoryVase::endHash)},
         .layers = {{.name = "Base",
                     .states = {{.name = "Enter",
                                 .length = 0.5f,
                                 .events = {{.normalizedTime = 1,
                                             .event = {.functionName = "StartFollow"}}}},
                                {.name = "Closed", .length = 1, .loop = true},
                                {.name = "Open", .length = 0.25f},
                                {.name = "StayOpen", .length = 1, .loop = true},
                                {.name = "Spit", .length = 0.2f},
                                {.name = "Close", .length = 0.25f},
                                {.name = "End", .length = 0.2f}},
                     .transitions = {
                         {.from = "Enter", .to = "Closed", .hasExitTime = true, .exitTime = 1},
                         on(AnimatorTransition::kAnyState, "Open", StorageVase::openHash),
                         on(AnimatorTransition::kAnyState, "StayOpen", StorageVase::stayOpenHash),
                         on(AnimatorTransition::kAnyState, "Spit", StorageVase::spitHash),
                         on(AnimatorTransition::kAnyState, "Close", StorageVase::closeHash),
                         on(AnimatorTransition::kAnyState, "End", UnlockInventoryVase::endHash),
                         {.from = "Spit", .to = "StayOpen", .hasExitTime = true, .exitTime = 1},
                         {.from = "Close", .to = "Closed", .hasExitTime = true, .exitTime = 1},
                         {.from = "End", .to = "Closed", .hasExitTime = true, .exitTime = 1}}}}});
    return controller;
}

// The jar that takes the copies nobody placed: it slides in, swallows the gem cloud and leaves;
// a sparkle drops into it first.
void BuildInventoryJar(GameObject& root) {
    Shape(root, SpriteShape::RoundedRectangle, {0.8f, 0.9f}, JAR, 30);
    Shape(*Child(root, "Rim", {0, 0.48f, 0}), SpriteShape::RoundedRectangle, {0.9f, 0.18f}, JAR_RIM,
          31);
    auto* storage = root.AddComponent<StorageVase>();
    storage->entryPoint = Child(root, "Mouth", {0, 0.5f, 0})->transform();
    auto* catcher = root.AddComponent<UnlockInventoryVase>();
    catcher->minDistance = 0.15f;
    GameObject* sparkle = Child(root, "Sparkle", {0, 1.6f, 0});
    Shape(*sparkle, SpriteShape::Polygon, {0.25f, 0.25f}, SPARKLE, 32)
        ->SetPolygon({{0, 0.15f}, {0.12f, 0}, {0, -0.15f}, {-0.12f, 0}});
    auto* follow = sparkle->AddComponent<SmoothFollow>();
    follow->SetSpeed(6);
    catcher->smoothFollow = follow;
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(InventoryJarAnimator());
}

// --- The unlock screen and its panel ---

Text* Caption(RectTransform* rect, const std::string& key, int size, Color color) {
    auto* label = rect->gameObject()->AddComponent<Text>();
    label->SetText(key);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

Image* Panel(RectTransform* rect, Color color) {
    auto* image = rect->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.cornerRadius = 14;
    image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

// The screen the state keeps on the stack: the run's counters stay up and the pause works.
void BuildUnlockScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<SimpleScreenCanvas>();
    screen->enterDuration = 0.2f;
    screen->exitDuration = 0.2f;
    screen->requiredButtons.pause = true;
    screen->requiredButtons.currency = true;
    screen->requiredButtons.height = HeightMode::Partial;
}

// The banner that asks for taps stands under the HUD; the button waits at the bottom.
void BuildUnlockPanel(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    RectTransform* banner = Node("PreUnlock", root.transform(), {0.5f, 0.78f}, {0, 0}, {440, 80});
    Panel(banner, BANNER)->SetRaycastTarget(false);
    Stretch(Caption(Stretch(Node("Text", banner->transform(), {0, 0}, {0, 0}, {0, 0})),
                    "UNLOCK_TITLE", 30, CREAM)
                ->rectTransform());
    // It fades in and out where it stands: a drop from the top would cross the HUD's counters.
    banner->gameObject()->AddComponent<CanvasGroup>();
    banner->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* fade = banner->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = 0.4f;
    fade->exitParams.time = 0.3f;

    RectTransform* post = Node("PostUnlock", root.transform(), {0.5f, 0.1f}, {0, 0}, {280, 84});
    Panel(post, BUTTON);
    post->gameObject()->AddComponent<Button>();
    Text* text = Caption(Stretch(Node("Caption", post->transform(), {0, 0}, {0, 0}, {0, 0})),
                         UnlockState::READY, 30, INK);

    root.AddComponent<Localize>();
    auto* panel = root.AddComponent<UnlockUIPanel>();
    panel->preUnlockUI = banner->gameObject();
    panel->postUnlockUI = post->gameObject();
    panel->buttonText = text;
}

// --- The celebration ---

// Confetti over the stage: bright bits that bob in place while the crew dances.
std::vector<Ref<GameObject>> BuildConfetti(Transform* stage) {
    GameObject* group = Child(stage, "Confetti");
    constexpr std::array<Vector3, 14> PLACES{{{-2.3f, 4.3f, 0},
                                              {-1.6f, 2.9f, 0},
                                              {-0.9f, 4.6f, 0},
                                              {-0.4f, 2.5f, 0},
                                              {0.3f, 4.9f, 0},
                                              {0.9f, 2.8f, 0},
                                              {1.6f, 4.4f, 0},
                                              {2.3f, 3.1f, 0},
                                              {-2.1f, 1.3f, 0},
                                              {2.1f, 1.6f, 0},
                                              {-1.1f, 5.4f, 0},
                                              {1.2f, 5.5f, 0},
                                              {-2.5f, 5.6f, 0},
                                              {2.5f, 5.2f, 0}}};
    constexpr std::array<SpriteShape, 3> SHAPES{SpriteShape::Ellipse, SpriteShape::Rectangle,
                                                SpriteShape::Polygon};
    std::vector<Ref<GameObject>> bits;
    for (size_t i = 0; i < PLACES.size(); ++i) {
        GameObject* bit = Child(*group, "Bit", PLACES[i]);
        SpriteRenderer* look = Shape(*bit, SHAPES[i % SHAPES.size()], {0.18f, 0.18f},
                                     CONFETTI[i % CONFETTI.size()], 40);
        look->SetPolygon({{0, 0.12f}, {0.1f, 0}, {0, -0.12f}, {-0.1f, 0}});
        auto* bob = bit->AddComponent<Levitation>();
        bob->minAmp = 0.15f;
        bob->maxAmp = 0.35f;
        bob->minFreq = 0.8f;
        bob->maxFreq = 1.6f;
        bob->randomInit = true;
        bit->SetActive(false);
        bits.emplace_back(bit);
    }
    return bits;
}

// The copies a gem cloud still holds, over its corner.
void BuildStackTag(GameObject& root) {
    RectTransform* rect = RectTransform::Require(&root);
    rect->SetSizeDelta({64, 36});
    Panel(rect, BANNER)->SetRaycastTarget(false);
    root.AddComponent<FollowIngameObject>();
    Stretch(Caption(Stretch(Node("Text", root.transform(), {0, 0}, {0, 0}, {0, 0})), "", 24, CREAM)
                ->rectTransform());
}

CloudSlot* Slot(Transform* parent, const char* name, Vector3 place) {
    return Child(parent, name, place)->AddComponent<CloudSlot>();
}

} // namespace

namespace UnlockStage {

const Template& GemBird() { return Once("GemBird", BuildGemBird); }

void Build(UnlockReferences& refs, Transform* topView, UIWidgetMaker* maker) {
    GameObject* stage = Child(topView, "UnlockStage");
    Transform* at = stage->transform();
    refs.cameraStage0Reference = Child(at, "CameraStage0", CAMERA_STAGE0)->transform();
    refs.cameraStage1Reference = Child(at, "CameraStage1", CAMERA_STAGE1)->transform();
    refs.cameraStage2Reference = Child(at, "CameraStage2", CAMERA_STAGE2)->transform();
    refs.cameraStage0Zoom = ZOOM_STAGE0;
    refs.cameraStage1Zoom = ZOOM_STAGE1;
    refs.cameraStage2Zoom = ZOOM_STAGE2;

    GameObject* slots = Child(at, "UnlockSlots");
    refs.unlockSlots = slots->transform();
    refs.unlockCloudStage1Transform = Slot(slots->transform(), "Stage1", STAGE1_SLOT)->transform();
    refs.unlockCloudStage2Transform = Slot(slots->transform(), "Stage2", STAGE2_SLOT)->transform();
    for (Vector3 place : SPARE_SLOTS) Slot(slots->transform(), "Spare", place);
    refs.unlockCloudParent = Child(at, "UnlockClouds")->transform();
    refs.unlockInventoryVaseParent = Child(at, "InventoryJarPlace", JAR_PLACE)->transform();

    refs.unlockGeniePrefab = &Once("UnlockGenie", BuildUnlockGenie);
    refs.unlockInventoryVasePrefab = &Once("UnlockInventoryJar", BuildInventoryJar);
    refs.particles = BuildConfetti(at);
    refs.unlockScreen = &Once("UnlockScreen", BuildUnlockScreen);
    if (maker == nullptr) return;
    maker->unlockScreen = {&Once("UnlockPanel", BuildUnlockPanel), UIWidgetMaker::Order::Last};
    if (maker->floatingStackTag.widget == nullptr)
        maker->floatingStackTag = {&Once("FloatingStackTag", BuildStackTag),
                                   UIWidgetMaker::Order::PreScreenCanvas};
}

} // namespace UnlockStage
