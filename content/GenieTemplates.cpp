#include "content/GenieTemplates.h"
#include "content/JarContent.h"

#include <memory>
#include <string>

#include "avatars/CloudSlot.h"
#include "content/CloudTemplates.h"
#include "content/SceneParts.h"
#include "defend/Levitation.h"
#include "economy/DroppedVaseGenie.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieLift.h"
#include "economy/GenieMover.h"
#include "economy/GenieReferences.h"
#include "economy/GenieUIPanel.h"
#include "economy/RegularGenie.h"
#include "economy/TutorialGenie.h"
#include "economy/TutorialGenieReferences.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/DialogLabel.h"
#include "ui/Localize.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Paint;

// A violet genie, so it stands apart from every avatar and from the sky.
constexpr Color GENIE_BODY = Color::FromRgb(0x7E57C2);
constexpr Color GENIE_BELLY = Color::FromRgb(0xB39DDB);
constexpr Color GENIE_EYE = Color::FromRgb(0xFFFFFF);
constexpr Color GENIE_PUPIL = Color::FromRgb(0x212121);
constexpr Color BUBBLE = Color::FromRgb(0xFFFFFF);
constexpr Color BUBBLE_TEXT = Color::FromRgb(0x263238);
constexpr Color READY = Color::FromRgb(0x43A047);
constexpr Color BACK = Color::FromRgb(0x546E7A);
constexpr Color CAPTION = Color::FromRgb(0xFFFFFF);

// What this file draws sits in the action layer, with the avatars.
SpriteRenderer* Shape(GameObject& go, SpriteShape shape, Vector2 size, Color color, int order) {
    return Paint(go, shape, size, color, order, "Action");
}

// The genie's body draws behind its shelf's jars (the default layer, below the jars' order
// there), so a jar in front of it is seen whole and the genie stands behind the row; like the
// jars, it dims under the overlay that lifts one jar above the rest.
constexpr int BODY_ORDER = 30;
SpriteRenderer* BodyShape(GameObject& go, SpriteShape shape, Vector2 size, Color color, int order) {
    return Paint(go, shape, size, color, BODY_ORDER + order, "Default");
}

// How far the genie rises in the main menu: its eyes then clear the jars' lids.
constexpr Vector3 MENU_LIFT{0, 0.7f, 0};

std::shared_ptr<const AnimatorController> GenieAnimator() {
    // The entry plays once, then the genie idles; "Speak" is a short bob of its mouth.
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "Genie",
         .parameters = {{.name = Genie::SPEAK_TRIGGER, .type = AnimatorParameterType::Trigger}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Enter", .length = 0.8f},
                                {.name = "Idle", .length = 1, .loop = true},
                                {.name = "Speak", .length = 0.3f}},
                     .transitions = {
                         {.from = AnimatorTransition::kAnyState,
                          .to = "Speak",
                          .conditions = {{.parameter = Genie::SPEAK_TRIGGER}}},
                         {.from = "Enter", .to = "Idle", .hasExitTime = true, .exitTime = 1},
                         {.from = "Speak", .to = "Idle", .hasExitTime = true, .exitTime = 1}}}}});
    return controller;
}

// The look and parts every genie shares; the kind is added first so the mover finds it.
void GenieBody(GameObject& root, Genie& genie) {
    // The body stands on its own holder, which the menu raises while the art bobs within it.
    GameObject* body = Child(root, "Body");
    GameObject* art = Child(*body, "Art");
    BodyShape(*Child(*art, "Tail", {0.25f, -0.55f, 0}), SpriteShape::Ellipse, {0.4f, 0.7f},
              GENIE_BODY, 0);
    BodyShape(*art, SpriteShape::Ellipse, {1.1f, 1.3f}, GENIE_BODY, 1);
    BodyShape(*Child(*art, "Belly", {0, -0.15f, 0}), SpriteShape::Ellipse, {0.6f, 0.6f},
              GENIE_BELLY, 2);
    for (float x : {-0.2f, 0.2f}) {
        GameObject* eye = Child(*art, "Eye", {x, 0.3f, 0});
        BodyShape(*eye, SpriteShape::Ellipse, {0.24f, 0.28f}, GENIE_EYE, 3);
        BodyShape(*Child(*eye, "Pupil", {0.03f, -0.02f, 0}), SpriteShape::Ellipse, {0.1f, 0.12f},
                  GENIE_PUPIL, 4);
    }
    auto* hover = art->AddComponent<Levitation>();
    hover->minAmp = hover->maxAmp = 0.08f;
    hover->minFreq = hover->maxFreq = 0.5f;
    auto* animator = art->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(GenieAnimator());
    genie.speakAnimator = animator;
    GameObject* bubblePoint = Child(root, "BubblePoint", {-0.9f, 1.2f, 0});
    genie.dialogFollowTarget = bubblePoint->transform();
    genie.cloudSlotsPrefab = &CloudSlotSetTemplate();
    genie.vases = Child(root, "Shelf", {0, -1.1f, 0})->AddComponent<Vases>();

    // It drops in from above, and leaves off the right edge of the screen.
    auto* mover = root.AddComponent<GenieMover>();
    mover->initialPosition = {0, 6, 0};
    mover->enterMovement.time = 1.2f;
    mover->continueMovement.time = 1.2f;
    mover->gameOverMovement.time = 1.2f;
    mover->exitMovement.position = {9, 0, 0};
    mover->exitMovement.time = 1.2f;
    mover->vaseOpenedMovement.position = {0, 0.3f, 0};
    mover->rewardAppearMovement.position = {0, 0.3f, 0};
    mover->OnEnter.Add(mover, &GenieMover::DoEnterMovement);
    mover->OnContinue.Add(mover, &GenieMover::DoContinueMovement);
    mover->OnGameOver.Add(mover, &GenieMover::DoGameOverMovement);
    mover->OnExit.Add(mover, &GenieMover::DoExitMovement);
    mover->OnVaseOpened.Add(mover, &GenieMover::DoVaseOpenedMovement);
    mover->OnRewardAppear.Add(mover, &GenieMover::DoRewardAppearMovement);

    // In the main menu the shelf's middle jar stands at the genie's place: the genie rises
    // behind the row until its eyes clear the jars' lids, and comes down again elsewhere.
    auto* lift = root.AddComponent<GenieLift>();
    lift->parts = {body->transform(), bubblePoint->transform()};
    lift->lift = MENU_LIFT;
    lift->time = mover->continueMovement.time;
    mover->OnContinue.Add(lift, &GenieLift::Raise);
    mover->OnEnter.Add(lift, &GenieLift::Lower);
    mover->OnGameOver.Add(lift, &GenieLift::Lower);
    mover->OnRewardAppear.Add(lift, &GenieLift::Lower);
}

void BuildRegularGenie(GameObject& root) {
    auto* genie = root.AddComponent<RegularGenie>();
    GenieBody(root, *genie);
    // Its shelf shows the prize jar of a completed level and the jars after a run.
    AddJarShelf(root, *genie);
    GameObject* slot = Child(root, "UnlockCloudSlot", {1.6f, 0.6f, 0});
    slot->AddComponent<CloudSlot>();
    genie->unlockCloudSlot = slot->transform();
}

void BuildTutorialGenie(GameObject& root) {
    auto* genie = root.AddComponent<TutorialGenie>();
    GenieBody(root, *genie);
    // Its shelf brings the tutorial's jar.
    AddJarShelf(root, *genie);
}

void BuildDroppedVaseGenie(GameObject& root) {
    GenieBody(root, *root.AddComponent<DroppedVaseGenie>());
}

std::shared_ptr<const AnimatorController> BubbleAnimator() {
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "GenieBubble",
         .layers = {
             {.name = "Base",
              .states = {{.name = "Open", .length = 0.2f},
                         {.name = "Shown", .length = 1, .loop = true},
                         {.name = "Close",
                          .length = 0.3f,
                          .events = {{.normalizedTime = 1, .event = {.functionName = "Destroy"}}}}},
              .transitions = {
                  {.from = "Open", .to = "Shown", .hasExitTime = true, .exitTime = 1}}}}});
    return controller;
}

void BuildBubble(GameObject& root) {
    auto* bubble = root.AddComponent<DialogLabel>();
    // Sized for this world, about 5.6 units across: readable words in a bubble narrower than the
    // screen.
    bubble->a = 0.85f;
    bubble->b = 0.85f;
    bubble->minWidth = 2.4f;
    bubble->minCharSize = 0.22f;
    bubble->maxCharSize = 0.32f;
    // Out of sight while the genie flies in or off (about 0.08 units a frame), back once it
    // hovers in place: a bubble sweeping down over the game-over boxes reads as a fault.
    bubble->restDistance = 0.02f;
    bubble->background = Shape(root, SpriteShape::RoundedRectangle, {2.6f, 0.8f}, BUBBLE, 60);
    auto* text = Child(root, "Text", {0, 0, -0.01f})->AddComponent<TextRenderer>();
    text->SetColor(BUBBLE_TEXT);
    text->SetCharacterSize(0.12f);
    text->SetAlignment(TextAlignment::Center);
    bubble->labelTextMesh = text;
    bubble->labelRenderer = text;
    bubble->animator = root.AddComponent<Animator>();
    bubble->animator->SetRuntimeAnimatorController(BubbleAnimator());
    bubble->defaultSortingLayerName = "Action";
    // Over the tower, the title and the darkening overlay.
    bubble->defaultSortingOrder = 60;
}

Button* PanelButton(GameObject& panel, const char* name, const char* key, Vector2 anchor,
                    Vector2 position, Color color) {
    GameObject* go = Child(panel, name);
    RectTransform* rect = RectTransform::Require(go);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta({220, 80});
    auto* image = go->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.cornerRadius = 16;
    image->SetSprite(sprite);
    image->SetColor(color);
    auto* button = go->AddComponent<Button>();
    GameObject* caption = Child(*go, "Caption");
    RectTransform* captionRect = RectTransform::Require(caption);
    captionRect->SetAnchorMin({0, 0});
    captionRect->SetAnchorMax({1, 1});
    captionRect->SetSizeDelta({0, 0});
    auto* text = caption->AddComponent<Text>();
    // A key: the panel's localisation turns it into the player's language, and again when the
    // language changes.
    text->SetText(key);
    text->SetFontSize(30);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(CAPTION);
    text->SetRaycastTarget(false);
    return button;
}

void BuildPanel(GameObject& root) {
    RectTransform* rect = RectTransform::Require(&root);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* panel = root.AddComponent<GenieUIPanel>();
    root.AddComponent<Localize>();
    Button* ready = PanelButton(root, "Ready", "READY_BTN", {0.5f, 0}, {0, 145}, READY);
    // Shown only once the crew is ready; clear of the main menu's tab buttons below it.
    ready->gameObject()->SetActive(false);
    panel->readyButton = ready->gameObject();
    // In the main menu: under the title and over the crew, clear of the jars and the tab bar.
    GameObject* menuPlace = Child(root, "MenuReadyPlace");
    RectTransform* menuRect = RectTransform::Require(menuPlace);
    menuRect->SetAnchorMin({0.5f, 1});
    menuRect->SetAnchorMax({0.5f, 1});
    menuRect->SetAnchoredPosition({0, -255});
    menuRect->SetSizeDelta({200, 64});
    panel->menuReadyPlace = menuRect;
    Button* back = PanelButton(root, "Back", "BACK_BTN", {0, 1}, {130, -160}, BACK);
    back->gameObject()->SetActive(false);
    panel->backButton = back->gameObject();
}

} // namespace

void BuildGenies(Transform* singletons, Transform* place, GenieReferences& genie,
                 TutorialGenieReferences& tutorial, UIWidgetMaker* maker) {
    GameObject* dialogs = GameObject::Create("GenieDialogMng");
    dialogs->transform()->SetParent(singletons, false);
    dialogs->AddComponent<GenieDialogMng>()->dialogPrefab =
        &Template::Register("GenieBubble", BuildBubble);
    if (maker != nullptr)
        maker->genieScreen = {&Template::Register("GeniePanel", BuildPanel),
                              UIWidgetMaker::Order::Last};
    genie.geniePrefab = &Template::Register("RegularGenie", BuildRegularGenie);
    genie.genieReference = place;
    tutorial.geniePrefab = &Template::Register("TutorialGenie", BuildTutorialGenie);
    tutorial.genieReference = place;
    Template::Register("DroppedVaseGenie", BuildDroppedVaseGenie);
}
