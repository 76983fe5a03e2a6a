#include "content/TutorialContent.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "avatars/AvatarSlot.h"
#include "content/BirdFlight.h"
#include "content/DefendTemplates.h"
#include "content/JarPalette.h"
#include "content/SceneParts.h"
#include "core/ScreenAutoKill.h"
#include "core/Visibility.h"
#include "defend/AreaSpawner.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DefendReferences.h"
#include "economy/DroppingVase.h"
#include "economy/TutorialVaseHolder.h"
#include "economy/TutorialVaseSpawner.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "ui/Localize.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/StateBoundPanel.h"
#include "ui/TutorialAnimationReferences.h"
#include "ui/TutorialHandManager.h"
#include "ui/TutorialHands.h"

using namespace engine;

namespace {

using scene_parts::Node;
using scene_parts::Place;
using scene_parts::Shape;
using scene_parts::Stretch;

constexpr Color HAND = Color::FromRgb(0xFFD54F);
constexpr Color HAND_CUFF = Color::FromRgb(0xF2A541);
constexpr Color CAPTION_PANEL = Color::FromRgb(0x263238, 0.8f);
constexpr Color CAPTION_TEXT = Color::FromRgb(0xFFF4D6);
constexpr Color WALKER = Color::FromRgb(0xFFFFFF);
constexpr Color WALKER_RING = Color::FromRgb(0x9E9E9E);
constexpr Color EYE = Color::FromRgb(0x212121);
constexpr Color SHARD = palette::COINS_JAR;

// --- Interface pieces ---

// The interface pieces are placed from the middle of their parent.
constexpr Vector2 MIDDLE{0.5f, 0.5f};

// Hints and captions never take a tap from what they point at.
Image* Picture(Transform* parent, const char* name, Color color, SpriteShape shape,
               std::vector<Vector2> polygon = {}) {
    auto* image = Node(name, parent)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = 12;
    sprite.polygon = std::move(polygon);
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// Room between a hint's words and its box's edges, each side; the smallest size words shrink to.
constexpr Vector2 CAPTION_PADDING{16, 8};
constexpr int CAPTION_MIN_FONT = 16;

Text* Caption(Transform* parent, const char* key, Vector2 position, Vector2 size, int fontSize) {
    Image* panel = Picture(parent, "Caption", CAPTION_PANEL, SpriteShape::RoundedRectangle);
    Place(panel->rectTransform(), MIDDLE, position, size);
    // The words keep clear of the box's edges, and shrink where a language needs more room.
    RectTransform* inner = Stretch(Node("Text", panel->transform()));
    inner->SetSizeDelta(-2 * CAPTION_PADDING);
    auto* text = inner->gameObject()->AddComponent<Text>();
    // A key: the canvas's localisation turns it into the player's language.
    text->SetText(key);
    text->SetFontSize(fontSize);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMaxSize(fontSize);
    text->SetResizeTextMinSize(CAPTION_MIN_FONT);
    text->SetColor(CAPTION_TEXT);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

// A pointing hand: a fingertip arrow over its cuff, pointing up or down at `position`.
void Hand(Transform* parent, Vector2 position, bool pointsDown) {
    RectTransform* hand = Place(Node("Hand", parent), MIDDLE, position, {70, 96});
    const float tip = pointsDown ? 0 : 1;
    const float base = pointsDown ? 0.55f : 0.45f;
    Image* arrow = Picture(hand->transform(), "Point", HAND, SpriteShape::Polygon,
                           {{0.5f, tip}, {0.0f, base}, {1.0f, base}});
    Stretch(arrow->rectTransform());
    Image* cuff = Picture(hand->transform(), "Cuff", HAND_CUFF, SpriteShape::RoundedRectangle);
    Place(cuff->rectTransform(), MIDDLE, {0, pointsDown ? 24.0f : -24.0f}, {34, 46});
}

constexpr const char* DRAG_TO_TOWER = "TUTO_DRAG_TO_TOWER";

struct HintLook {
    const char* key;
    Vector2 caption;
    Vector2 hand;
    bool pointsDown;
    float waitTime;
};

// Canvas units from the centre of the portrait screen (y up). The birds roam above the crew, the
// shelf's jars hang under the genie, the crew stands a little above the middle.
constexpr std::array<HintLook, TutorialHandManager::HINT_COUNT> HINTS{{
    // A moment after the bird has come into view.
    {"TUTO_SHOOT_JAR", {0, -90}, {-22, 75}, false, 1.0f},
    // The genie's entry and its thanks come first (about 4 s), then the jar joins the shelf:
    // the hint waits for it rather than pointing at an empty shelf.
    {"TUTO_OPEN_JAR", {0, -150}, {0, 45}, false, 4.5f},
    // Its hands are the slot hands over the tower's free slots.
    {"TUTO_DRAG_TO_TOWER", {0, -260}, {0, 0}, false, 1.0f},
    // Shown at once in the build phase.
    {"TUTO_TAP_TO_BUILD", {0, -110}, {0, -30}, false, 0},
    {"TUTO_TAP_REWARD", {0, -200}, {0, -110}, false, 1.0f},
    // The prize stage sets the shelf up and to the left of the genie: the hand points up at the
    // jar's foot from beside the genie's bubble, not at the crew below.
    {"TUTO_TAP_PRIZE_JAR", {0, -150}, {-155, 150}, false, 1.0f},
    // The gem's cloud waits above the crew: the hand points up at it from between them.
    {"TUTO_TAP_CRYSTAL", {0, -200}, {0, 190}, false, 1.0f},
    // Under the new avatar's card, which fills the lower middle of the screen.
    {"TUTO_DRAG_NEW_AVATAR", {0, -440}, {0, 60}, false, 1.0f},
    {"TUTO_TAP_AVATAR_STATS", {0, -200}, {0, -110}, false, 1.5f},
    // Under the fusion picker's first row, pointing up at it.
    {"TUTO_DRAG_TO_FUSE", {0, 120}, {-120, 190}, false, 1.5f},
    // Under the menu's fusion button at the left, pointing up at it.
    {"TUTO_TAP_FUSION", {20, 40}, {-210, 95}, false, 1.0f},
}};

// The tower's four slots on the canvas while the tutorial genie's camera looks at a new game's
// tower top (96 canvas units a world unit, the view 0.9 above the top).
constexpr std::array<Vector2, 4> TOWER_SLOTS{{{-22, -87}, {22, -87}, {-65, -87}, {65, -87}}};

std::shared_ptr<const AnimatorController> SlotHandsAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "TutorialHands",
         .layers = {{.name = "Base",
                     .states = {{.name = TutorialHands::HANDS_IDLE, .loop = true},
                                {.name = TutorialHands::HANDS_MOVE, .length = 1.2f}}}}});
    return controller;
}

// Hands that point in turn at the free slots of the tower.
void SlotHands(Transform* parent) {
    RectTransform* root = Stretch(Node("SlotHands", parent));
    auto* hands = root->gameObject()->AddComponent<TutorialHands>();
    root->gameObject()->AddComponent<Animator>()->SetRuntimeAnimatorController(SlotHandsAnimator());
    for (size_t i = 0; i < TOWER_SLOTS.size(); ++i) {
        Image* base = Picture(root->transform(), "SlotBase", HAND, SpriteShape::Ellipse);
        Place(base->rectTransform(), MIDDLE, TOWER_SLOTS[i], {38, 14});
        RectTransform* handRoot = Place(Node("SlotHand", root->transform()), MIDDLE,
                                        TOWER_SLOTS[i] + Vector2{0, 90}, {70, 96});
        Hand(handRoot->transform(), {0, 0}, true);
        auto* hand = handRoot->gameObject()->AddComponent<Image>();
        hand->SetColor(Color::clear());
        hand->SetRaycastTarget(false);
        hands->slots.push_back(
            {.slotBase = base, .slotHand = hand, .avatarSlotIndex = static_cast<int32_t>(i)});
    }
}

GameObject* HintRoot(Transform* parent, const HintLook& look, const std::string& name) {
    RectTransform* root = Stretch(Node(name.c_str(), parent));
    Caption(root->transform(), look.key, look.caption, {460, 70}, 26);
    // The drag hint points at the tower's free slots in turn rather than at one place.
    if (std::string_view(look.key) == DRAG_TO_TOWER) {
        SlotHands(root->transform());
    } else {
        Hand(root->transform(), look.hand, look.pointsDown);
    }
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

// --- World pieces ---

std::shared_ptr<const AnimatorController> IntroAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "Intro",
         .layers = {{.name = "Base",
                     .states = {{.name = "Intro", .length = TutorialContent::INTRO_LENGTH}}}}});
    return controller;
}

void BuildIntroAnimation(GameObject& root, Ref<Transform> target) {
    auto* look = root.AddComponent<IntroSceneLook>();
    GameObject* walker =
        Shape("Walker", root.transform(), {}, {0.5f, 0.5f}, WALKER, SpriteShape::Ellipse, 3);
    Shape("Ring", walker->transform(), {0, 0, 0.01f}, {0.6f, 0.6f}, WALKER_RING,
          SpriteShape::Ellipse, 2);
    Shape("Eye", walker->transform(), {0.1f, 0.06f, -0.01f}, {0.09f, 0.11f}, EYE,
          SpriteShape::Ellipse, 4);
    look->walker = walker->transform();
    look->target = std::move(target);
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(IntroAnimator());
}

void BuildTutorialScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<SimpleScreenCanvas>();
    screen->enterDuration = 0.3f;
    screen->exitDuration = 0.3f;
    // Made after the canvas was localised: it localises its own text.
    root.AddComponent<Localize>();
    // No HUD part: the intro shows no coins, gems or heights. Its caption tells the cut-scene and
    // goes once the first fight begins, clear of the jar's bird and the shooting hint.
    Text* caption = Caption(root.transform(), "TUTO_INTRO", {0, 360}, {480, 90}, 28);
    caption->transform()->parent()->gameObject()->AddComponent<StateBoundPanel>();
}

std::shared_ptr<const AnimatorController> DroppingJarAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "DroppingJar",
         .parameters = {{.name = DroppingVase::dropHash, .type = AnimatorParameterType::Trigger},
                        {.name = DroppingVase::breakHash, .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Hang", .loop = true},
                         {.name = "Drop", .loop = true},
                         {.name = "Break",
                          .length = 0.4f,
                          .events = {{.normalizedTime = 1,
                                      .event = {.functionName = DroppingVase::KILL_EVENT}}}}},
              .transitions = {{.from = "Hang", .to = "Drop", .conditions = {{.parameter = "Drop"}}},
                              {.from = AnimatorTransition::kAnyState,
                               .to = "Break",
                               .conditions = {{.parameter = "Break"}},
                               .canTransitionToSelf = false}}}}});
    return controller;
}

// Where the falling jar breaks: the ground, at a new game's tower foot.
constexpr float FLOOR_HEIGHT = 0.2f;
// World units per second squared: a jar dropped from where the birds roam lands in about a
// second, slow enough to watch it fall.
constexpr float JAR_GRAVITY = 5;

void BuildDroppingJar(GameObject& root) {
    auto* jar = root.AddComponent<DroppingVase>();
    jar->floorHeight = FLOOR_HEIGHT;
    jar->gravityAcceleration = JAR_GRAVITY;
    GameObject* body = Shape("Body", root.transform(), {0, -0.3f, 0}, {0.42f, 0.48f},
                             palette::COINS_JAR, SpriteShape::Ellipse, 6);
    Shape("Lid", body->transform(), {0, 0.24f, -0.01f}, {0.3f, 0.1f}, palette::JAR_LID,
          SpriteShape::RoundedRectangle, 7);
    GameObject* shards = GameObject::Create("Shards");
    shards->transform()->SetParent(root.transform(), false);
    shards->transform()->SetLocalPosition({0, -0.3f, 0});
    for (int i = 0; i < 5; ++i)
        Shape("Shard", shards->transform(), {}, {0.12f, 0.12f}, SHARD, SpriteShape::Ellipse, 6);
    shards->SetActive(false);
    jar->particlesGO = shards;
    auto* look = root.AddComponent<JarBreakLook>();
    look->body = body->transform();
    look->shards = shards->transform();
    auto* animator = root.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(DroppingJarAnimator());
    jar->animator = animator;
}

const Template& DroppingJar() {
    const Template* found = Template::Find("DroppingJar");
    return found != nullptr ? *found : Template::Register("DroppingJar", BuildDroppingJar);
}

// A common bird that only roams, with the jar hanging under it.
void BuildJarBird(GameObject& root) {
    DefendTemplates::YellowBirdBody(root);
    if (BirdRndAttackStrategy* flight = BirdFlight::AddCommonFlight(root))
        flight->enabledAttack = false;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* visibility = root.AddComponent<Visibility>();
    visibility->spriteRenderer = root.GetComponent<SpriteRenderer>();
    root.AddComponent<ScreenAutoKill>()->SetEnabled(false);
    GameObject* hook = GameObject::Create("JarHook");
    hook->transform()->SetParent(root.transform(), false);
    hook->transform()->SetLocalPosition({0, -0.15f, 0});
    hook->AddComponent<TutorialVaseHolder>()->vasePrefab = &DroppingJar();
}

const Template& JarBird() {
    const Template* found = Template::Find("TutorialJarBird");
    return found != nullptr ? *found : Template::Register("TutorialJarBird", BuildJarBird);
}

float Smooth(float a, float b, float t) {
    const float u = Mathf::Clamp01(t);
    return a + (b - a) * u * u * (3 - 2 * u);
}

} // namespace

namespace TutorialContent {

void BuildTutorialHints(Transform* canvas) {
    RectTransform* root = Stretch(Node("TutorialHands", canvas));
    root->gameObject()->AddComponent<CanvasGroup>();
    auto* manager = root->gameObject()->AddComponent<TutorialHandManager>();
    std::array<THSimpleTuto*, TutorialHandManager::HINT_COUNT> simple{
        &manager->shootToVase,    &manager->tapToOpenIntroJar,
        &manager->dragToTower,    nullptr,
        &manager->tapToGetReward, &manager->tapRewardJar,
        &manager->tapTapCristal,  &manager->dragNewAvatar,
        &manager->tapAvatarStats, nullptr,
        &manager->tapFussionBtn};
    for (size_t i = 0; i < HINTS.size(); ++i) {
        GameObject* hint = HintRoot(root->transform(), HINTS[i], manager->tutoHands[i]->name);
        if (simple[i] != nullptr) {
            simple[i]->root = hint;
            simple[i]->waitTime = HINTS[i].waitTime;
        }
    }
    manager->tapToBuild.root = root->transform()->GetChild(3)->gameObject();
    manager->dragToFuse.root = root->transform()->GetChild(9)->gameObject();
    manager->dragToFuse.waitTime = HINTS[9].waitTime;
}

void BuildIntroCutscene(TutorialAnimationReferences& refs, Transform* view, AvatarSlot* firstSlot) {
    refs.cameraReference = view;
    Ref<Transform> target = firstSlot != nullptr ? firstSlot->transform() : nullptr;
    refs.introAnimationTemplate = &Template::Register(
        "IntroAnimation", [target](GameObject& root) { BuildIntroAnimation(root, target); });
    refs.tutorialScreen = &Template::Register("TutorialScreen", BuildTutorialScreen);
}

void BuildTutorialJarBird(DefendReferences& tutorialDefend, Transform* towerTop) {
    GameObject* go = GameObject::Create("TutorialJarSpawner");
    go->transform()->SetParent(tutorialDefend.context != nullptr ? tutorialDefend.context.get()
                                                                 : tutorialDefend.transform(),
                               false);
    // From just off the view's left, at the height where the birds roam.
    go->transform()->SetPosition(towerTop->position() + Vector3{-3.4f, 2.6f, 0});
    auto* area = go->AddComponent<AreaSpawner>();
    area->normalSpawnAreaSize = {0.2f, 0.6f, 0};
    auto* spawner = go->AddComponent<TutorialVaseSpawner>();
    spawner->areaSpawner = area;
    spawner->birdTemplate = &JarBird();
}

} // namespace TutorialContent

void IntroSceneLook::LateUpdate() {
    auto* animator = GetComponent<Animator>();
    if (animator == nullptr || walker == nullptr || target == nullptr) return;
    const float t = Mathf::Clamp01(animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
    // Where the avatar will stand: its art sits a little above the slot.
    const Vector3 stand = target->position() + Vector3{0, 0.32f, 0};
    const float groundY = FLOOR_HEIGHT + 0.25f;
    const float startX = stand.x - 3.2f;
    const float jumpX = stand.x - 0.7f;
    Vector3 p;
    float scale = 1;
    if (t < 0.55f) {
        // Walks in with a hop every quarter of a second or so.
        const float u = t / 0.55f;
        p = {Smooth(startX, jumpX, u), groundY + 0.12f * std::fabs(std::sin(u * 22.0f)), stand.z};
    } else if (t < 0.8f) {
        // One jump up onto the tower.
        const float u = (t - 0.55f) / 0.25f;
        p = {Smooth(jumpX, stand.x, u), groundY + (stand.y - groundY) * u + 0.8f * u * (1 - u),
             stand.z};
    } else {
        // A happy squash on arrival.
        const float u = (t - 0.8f) / 0.2f;
        p = stand;
        scale = 1 + 0.15f * std::sin(u * 6.2832f);
    }
    walker->SetPosition(p);
    walker->SetLocalScale({scale, 2 - scale, 1});
}

void JarBreakLook::LateUpdate() {
    auto* animator = GetComponent<Animator>();
    if (animator == nullptr || body == nullptr || shards == nullptr) return;
    const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    if (!state.IsName("Break")) return;
    const float t = Mathf::Clamp01(state.normalizedTime);
    body->gameObject()->SetActive(false);
    shards->gameObject()->SetActive(true);
    const int count = shards->childCount();
    for (int i = 0; i < count; ++i) {
        const float angle = 0.5f + 2.1f * static_cast<float>(i) / static_cast<float>(count);
        const float reach = 0.6f * t;
        shards->GetChild(i)->SetLocalPosition(
            {std::cos(angle) * reach * 1.4f, std::sin(angle) * reach, 0});
    }
}
