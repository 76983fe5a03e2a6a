/*
 * Lays out the fusion place under the top view and wires its parts to the platform component. One
 * trigger name drives two animators, the cauldron's and the glow's, which run for the same time.
 * The cauldron's animator raises an event at the end of its run, and the platform receives it
 * because both sit on the same object. The transition that brings the camera here is created apart
 * from the place, under the references, and is given the place as its root.
 */
#include "content/FusionContent.h"

#include <array>

#include "avatars/AvatarSlot.h"
#include "avatars/FusionPlatform.h"
#include "avatars/FusionSceneTransition.h"
#include "content/Palette.h"
#include "content/PickerContent.h"
#include "content/SceneParts.h"
#include "core/ContinueReferences.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Shape;

// Opposite the gallery's place, in the open sky beside the tower's top.
constexpr Vector3 PLACE{-14, 0, 0};
// The platform's origin sits this far below the view's centre, so the picker it deploys 8.77
// above itself fills the view's upper part.
constexpr float PLATFORM_Y = -6.57f;
// Slots, cauldron and presentation point, from the platform's origin.
constexpr float SLOTS_Y = 5.74f;
constexpr float CAULDRON_Y = 7.4f;
// The array's length comes from the platform's constant. Raising that constant without adding
// positions here would still compile and put the extra slots at x 0. The slots are 1.3 apart and
// 0.9 wide, which leaves 0.4 between neighbours.
constexpr std::array<float, FusionPlatform::AVATARS_REQUIERED> SLOT_X{-1.95f, -0.65f, 0.65f, 1.95f};
constexpr Vector2 SLOT_SIZE{0.9f, 0.2f};
// The cauldron's brew bubbles for this long, then the platform hears the fusion is done.
constexpr float FUSE_TIME = 1.6f;
// Above the orders from -4 to -1 used by the scenery, so the overlay covers it.
constexpr int OVERLAY_ORDER = 40;

// Idle loops until the fuse trigger arrives. Fuse then plays once for 1.6 seconds, raises FuseDone
// at its very end, and returns to Idle by its exit time with no condition. The parameter names are
// the platform's own constants, so both sides keep using the same strings. The event's function
// name is a plain string and has to match what the platform listens for.
std::shared_ptr<const AnimatorController> CauldronAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "Cauldron",
         .parameters = {{.name = FusionPlatform::FUSE_TRIGGER,
                         .type = AnimatorParameterType::Trigger},
                        {.name = FusionPlatform::SUCCESS_BOOL,
                         .type = AnimatorParameterType::Bool}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Idle", .loop = true},
                                {.name = "Fuse",
                                 .length = FUSE_TIME,
                                 .events = {{.normalizedTime = 1,
                                             .event = {.functionName = "FuseDone"}}}}},
                     .transitions = {{.from = "Idle",
                                      .to = "Fuse",
                                      .conditions = {{.parameter = FusionPlatform::FUSE_TRIGGER}}},
                                     {.from = "Fuse", .to = "Idle", .hasExitTime = true}}}}});
    return controller;
}

// Follows the cauldron's states with the same trigger and the same length, so the glow ends with
// the brew. It has no event of its own: the end of a fusion is reported by the cauldron alone.
std::shared_ptr<const AnimatorController> GlowAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "FusionGlow",
         .parameters = {{.name = FusionPlatform::FUSE_TRIGGER,
                         .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .loop = true}, {.name = "Fuse", .length = FUSE_TIME}},
              .transitions = {{.from = "Idle",
                               .to = "Fuse",
                               .conditions = {{.parameter = FusionPlatform::FUSE_TRIGGER}}},
                              {.from = "Fuse", .to = "Idle", .hasExitTime = true}}}}});
    return controller;
}

} // namespace

// Writes the halfway point into the menu's references. The screen template is kept as a pointer,
// so it must outlive the transition.
void BuildFusionPlace(Transform* references, Transform* topView, ContinueReferences& menu,
                      const Template* fusionScreen) {
    GameObject* place = GameObject::Create("FusionPlace");
    // The false drops the old world position, so the place is set purely in the top view's own
    // space.
    place->transform()->SetParent(topView, false);
    place->transform()->SetLocalPosition(PLACE);
    // Halfway there the camera fades to black, then jumps to the place itself.
    GameObject* halfway = Child(topView, "FusionApproach", {PLACE.x / 2, 0, 0});
    menu.fusionCameraReference = halfway->transform();

    GameObject* platformGo = Child(place->transform(), "FusionPlatform", {0, PLATFORM_Y, 0});
    // The slab's centre is 0.25 below the slots and its height is 0.5, so its top edge runs
    // exactly through the slots' centres. The outer slots end at 2.4 from the middle and the slab
    // at 2.6.
    Shape("Slab", platformGo->transform(), {0, SLOTS_Y - 0.25f, 0.2f}, {5.2f, 0.5f},
          palette::FUSION_STONE, SpriteShape::RoundedRectangle, -2);
    for (size_t i = 0; i < SLOT_X.size(); ++i) {
        GameObject* slotGo = Shape("FusionSlot", platformGo->transform(), {SLOT_X[i], SLOTS_Y, 0},
                                   SLOT_SIZE, palette::SLOT, SpriteShape::Ellipse, -1);
        // Numbered from 1 to 4, left to right.
        slotGo->AddComponent<AvatarSlot>()->zOrder = static_cast<int>(i) + 1;
    }
    // Glow, cauldron and brew take the orders -4, -3 and -2, so they are drawn from back to front.
    // The glow is wider and taller than the cauldron and shows around its rim.
    GameObject* glow = Shape("Glow", platformGo->transform(), {0, CAULDRON_Y, 0.3f}, {1.9f, 1.9f},
                             palette::FUSION_GLOW, SpriteShape::Ellipse, -4);
    auto* glowAnimator = glow->AddComponent<Animator>();
    glowAnimator->SetRuntimeAnimatorController(GlowAnimator());
    Shape("Cauldron", platformGo->transform(), {0, CAULDRON_Y - 0.1f, 0.1f}, {1.5f, 1.1f},
          palette::FUSION_CAULDRON, SpriteShape::Ellipse, -3);
    Shape("Brew", platformGo->transform(), {0, CAULDRON_Y + 0.35f, 0.05f}, {1.3f, 0.35f},
          palette::FUSION_BREW, SpriteShape::Ellipse, -2);
    GameObject* overlay = Shape("Overlay", place->transform(), {0, 0, -0.5f}, {12, 20},
                                palette::FUSION_OVERLAY, SpriteShape::Rectangle, OVERLAY_ORDER);
    auto* overlaySprite = overlay->GetComponent<SpriteRenderer>();
    // The overlay starts fully transparent but keeps its hue. The platform gets the unchanged
    // colour in overlayColor, alpha included, since it can no longer be read from the sprite.
    Color clear = palette::FUSION_OVERLAY;
    clear.a = 0;
    overlaySprite->SetColor(clear);

    // The cauldron's animator sits on the platform, whose component hears its events.
    auto* platform = platformGo->AddComponent<FusionPlatform>();
    auto* cauldron = platformGo->AddComponent<Animator>();
    cauldron->SetRuntimeAnimatorController(CauldronAnimator());
    platform->cauldronAnimator = cauldron;
    platform->backgroundAnimator = glowAnimator;
    platform->avatarInventoryTemplate = &AvatarInventoryTemplate();
    platform->newAvatarStarterPos =
        Child(platformGo->transform(), "NewAvatar", {0, CAULDRON_Y + 0.6f, -1})->transform();
    platform->overlay = overlaySprite;
    platform->overlayColor = palette::FUSION_OVERLAY;
    // Measured from the centre of the place, not from the platform's origin, which lies 6.57
    // lower.
    platform->storageVaseRefPos =
        Child(place->transform(), "StorageJar", {2.2f, -4.2f, 0})->transform();

    // Kept outside the place, so hiding the place does not switch off the component that has to
    // open it.
    auto* transition = Child(references, "FusionTransition")->AddComponent<FusionSceneTransition>();
    transition->root = place;
    transition->cameraRef = place->transform();
    transition->fusionScreenTemplate = fusionScreen;
    // The view keeps its size: the place is laid out for it.
    transition->transitionZoom = 0;
    transition->finalZoom = 0;
}
