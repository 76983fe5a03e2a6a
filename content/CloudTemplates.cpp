#include "content/CloudTemplates.h"

#include <array>
#include <string>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/CloudAvatarKiller.h"
#include "avatars/CloudAvatarStock.h"
#include "avatars/CloudSlot.h"
#include "avatars/GalleryAvatarCloud.h"
#include "avatars/NewTag.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "avatars/RewardAvatarCloud.h"
#include "avatars/ShowAvCloud.h"
#include "avatars/SwapAvatarCloud.h"
#include "avatars/UnlockAvatarCloud.h"
#include "content/CloudPalette.h"
#include "content/SceneParts.h"
#include "core/SmoothFollow.h"
#include "core/Visibility.h"
#include "defend/FollowObject.h"
#include "defend/Levitation.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/Fader.h"
#include "ui/TextLayer.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Paint;

// A cloud is a puff of three ellipses about an avatar wide.
constexpr Vector2 CLOUD_SIZE{1.0f, 0.45f};
// The avatar stands on the cloud's top.
constexpr Vector3 AVATAR_SEAT{0, 0.1f, 0};
// Fast enough that a released cloud is home in about a second.
constexpr float FOLLOW_SPEED = 4;

// What this file draws sits in the action layer, with the avatars.
SpriteRenderer* Shape(GameObject& go, SpriteShape shape, Vector2 size, Color color, int order) {
    return Paint(go, shape, size, color, order, "Action");
}

// The visible puff, bobbing on its own child so that the follow and the bob do not fight.
SpriteRenderer* Puff(GameObject& root, Color rim) {
    GameObject* visual = Child(root, "Visual");
    auto* bob = visual->AddComponent<Levitation>();
    bob->minAmp = 0.04f;
    bob->maxAmp = 0.07f;
    bob->minFreq = 0.6f;
    bob->maxFreq = 0.9f;
    bob->randomInit = true;
    Shape(*Child(*visual, "Rim"), SpriteShape::Ellipse,
          {CLOUD_SIZE.x + 0.08f, CLOUD_SIZE.y + 0.08f}, rim, -1);
    SpriteRenderer* body =
        Shape(*visual, SpriteShape::Ellipse, CLOUD_SIZE, palette::AVATAR_CLOUD, 0);
    Shape(*Child(*visual, "PuffLeft", {-0.3f, 0.08f, 0}), SpriteShape::Ellipse, {0.4f, 0.4f},
          palette::AVATAR_CLOUD, 0);
    Shape(*Child(*visual, "PuffRight", {0.28f, 0.1f, 0}), SpriteShape::Ellipse, {0.36f, 0.36f},
          palette::AVATAR_CLOUD, 0);
    return body;
}

// The parts every dragged cloud has: the puff, the avatar's seat, the badge's point, the press
// area and the glide home.
void DraggableCloud(GameObject& root, AvatarCloud& cloud, Color rim) {
    Puff(root, rim);
    cloud.avatarSlot = Child(root, "AvatarSlot", AVATAR_SEAT)->transform();
    cloud.newTagTransform = Child(root, "NewTagPoint", {0.35f, 0.75f, 0})->transform();
    auto* collider = root.AddComponent<BoxCollider>();
    // Taller than the puff, so pressing the avatar on it also takes the cloud.
    collider->SetSize({CLOUD_SIZE.x, 1.2f, 0.2f});
    collider->SetCenter({0, 0.35f, 0});
    collider->SetIsTrigger(true);
    auto* follow = root.AddComponent<SmoothFollow>();
    follow->SetSpeed(FOLLOW_SPEED);
}

void BuildNewTag(GameObject& root) {
    root.AddComponent<FollowObject>()->displacement = {0, 0, 0};
    auto* badge = root.AddComponent<NewTag>();
    badge->spriteRenderer = Shape(*Child(root, "Badge"), SpriteShape::RoundedRectangle,
                                  {0.42f, 0.2f}, palette::NEW_TAG, 0);
    GameObject* textGo = Child(root, "Text");
    auto* text = textGo->AddComponent<TextRenderer>();
    std::string label = "NEW_TAG";
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        label = i18n->GetString("NEW_TAG");
    text->SetText(label);
    text->SetColor(palette::NEW_TAG_TEXT);
    text->SetCharacterSize(0.14f);
    badge->textLayer = textGo->AddComponent<TextLayer>();
}

const Template& NewTagTemplate() {
    static const Template& t = Template::Register("NewTag", BuildNewTag);
    return t;
}

void BuildOrangeCloud(GameObject& root) {
    auto* cloud = root.AddComponent<OrangeVaseAvatarCloud>();
    DraggableCloud(root, *cloud, palette::ORANGE_JAR_RIM);
    cloud->newTagTemplate = &NewTagTemplate();
    // Ready to drag as soon as it is made; the gems jar's picker is what takes that away for a
    // while, and the coins jar gives it back when the picker closes.
    cloud->interactable = true;
}

// The picker's cloud: carts what it costs, so the picker's rules pay it when it closes.
void BuildBlueCloud(GameObject& root) {
    auto* cloud = root.AddComponent<BlueVaseAvatarCloud>();
    DraggableCloud(root, *cloud, palette::BLUE_JAR_RIM);
    cloud->newTagTemplate = &NewTagTemplate();
    cloud->swapAvatar = false;
    // A small nudge before the cloud follows the finger, so a press alone never drags it.
    cloud->minDragDistance = 0.15f;
    cloud->priceTransform = Child(root, "PricePoint", {0, -0.45f, 0})->transform();
    root.AddComponent<Fader>();
}

std::shared_ptr<const AnimatorController> GemAnimator() {
    // The taps shake the gem; the last one breaks it and the cloud calls Unlock at the end.
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "UnlockCloud",
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .length = 1, .loop = true},
                         {.name = UnlockAvatarCloud::NORMAL_CLICK, .length = 0.15f},
                         {.name = UnlockAvatarCloud::FINAL_CLICK,
                          .length = 0.5f,
                          .events = {{.normalizedTime = 1, .event = {.functionName = "Unlock"}}}}},
              .transitions = {{.from = UnlockAvatarCloud::NORMAL_CLICK,
                               .to = "Idle",
                               .hasExitTime = true,
                               .exitTime = 1}}}}});
    return controller;
}

void BuildUnlockCloud(GameObject& root) {
    auto* cloud = root.AddComponent<UnlockAvatarCloud>();
    DraggableCloud(root, *cloud, palette::AVATAR_CLOUD_SHADE);
    cloud->newTagTemplate = &NewTagTemplate();
    cloud->cloudSprite = root.GetComponentInChildren<SpriteRenderer>();
    GameObject* gem = Child(root, "Gem", {0, 0.45f, 0});
    cloud->gemSprite = Shape(*gem, SpriteShape::Polygon, {0.6f, 0.8f}, palette::UNLOCK_GEM, 5);
    cloud->gemSprite->SetPolygon({{0, 0.4f}, {0.3f, 0}, {0, -0.4f}, {-0.3f, 0}});
    cloud->priceTransform = Child(root, "StackPoint", {-0.4f, 0.8f, 0})->transform();
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(GemAnimator());
}

void BuildRewardCloud(GameObject& root) {
    auto* cloud = root.AddComponent<RewardAvatarCloud>();
    DraggableCloud(root, *cloud, palette::AVATAR_CLOUD_SHADE);
    cloud->newTagTemplate = &NewTagTemplate();
    cloud->nameLabelPivot = Child(root, "NamePivot")->transform();
    cloud->rarityLabelPivot = Child(root, "RarityPivot", {0, -0.4f, 0})->transform();
    cloud->sparks = Shape(*Child(root, "Sparks", {0, 0.3f, 0}), SpriteShape::Ellipse, {1.4f, 1.4f},
                          palette::AVATAR_CLOUD, -2);
}

void BuildGalleryCloud(GameObject& root) {
    auto* cloud = root.AddComponent<GalleryAvatarCloud>();
    cloud->cloudVisual = Puff(root, palette::AVATAR_CLOUD_SHADE);
    cloud->avatarSlot = Child(root, "AvatarSlot", AVATAR_SEAT)->transform();
}

std::shared_ptr<const AnimatorController> ShowCloudAnimator() {
    // The cloud's leave ends with CloseRdy, which tells whoever showed it that it is gone.
    static std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "ShowCloud",
         .parameters = {{.name = ShowAvCloud::EXIT_TRIGGER,
                         .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .length = 1, .loop = true},
                         {.name = "Exit",
                          .length = 0.4f,
                          .events = {{.normalizedTime = 1,
                                      .event = {.functionName = "CloseRdy"}}}}},
              .transitions = {{.from = "Idle",
                               .to = "Exit",
                               .conditions = {{.parameter = ShowAvCloud::EXIT_TRIGGER}}}}}}});
    return controller;
}

void BuildShowCloud(GameObject& root) {
    auto* show = root.AddComponent<ShowAvCloud>();
    Puff(root, palette::AVATAR_CLOUD_SHADE);
    show->avatarParent = Child(root, "AvatarParent", AVATAR_SEAT)->transform();
    auto* animator = root.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(ShowCloudAnimator());
    show->animator = animator;
}

void BuildKillerCloud(GameObject& root) {
    auto* killer = root.AddComponent<CloudAvatarKiller>();
    SpriteRenderer* body = Puff(root, palette::AVATAR_CLOUD_SHADE);
    // Drifts up and sways a little sideways as it goes.
    killer->speed = {0.6f, 2.0f, 0};
    killer->oscillations = {AnimationCurve::Linear(0, -1, 1, 1), AnimationCurve::Constant(0, 1, 1),
                            AnimationCurve::Constant(0, 1, 1)};
    auto* visibility = root.AddComponent<Visibility>();
    visibility->spriteRenderer = body;
    killer->visibility = visibility;
}

void BuildStockCloud(GameObject& root) {
    auto* stock = root.AddComponent<CloudAvatarStock>();
    Puff(root, palette::AVATAR_CLOUD_SHADE);
    // A hop of one unit at half way.
    stock->offSet = {0, 1, 0};
    stock->yCurve = AnimationCurve::EaseInOut(0, 0, 0.5f, 1);
}

void BuildCloudSlotSet(GameObject& root) {
    // Three on each side of the genie; the factory shuffles each side apart.
    constexpr std::array<Vector3, 6> PLACES{{
        {-1.6f, 1.6f, 0},
        {-1.9f, 0.6f, 0},
        {-1.6f, -0.4f, 0},
        {1.6f, 1.6f, 0},
        {1.9f, 0.6f, 0},
        {1.6f, -0.4f, 0},
    }};
    for (Vector3 place : PLACES) Child(root, "CloudSlot", place)->AddComponent<CloudSlot>();
}

} // namespace

const Template& CloudSlotSetTemplate() {
    static const Template& t = Template::Register("CloudSlots", BuildCloudSlotSet);
    return t;
}

AvatarCloudFactory* BuildCloudFactory(Transform* parent) {
    GameObject* go = GameObject::Create("AvatarCloudFactory");
    go->transform()->SetParent(parent, false);
    auto* factory = go->AddComponent<AvatarCloudFactory>();
    factory->orangeVaseAvatarCloudTemplate =
        &Template::Register("OrangeVaseAvatarCloud", BuildOrangeCloud);
    factory->unlockAvatarCloudTemplate = &Template::Register("UnlockAvatarCloud", BuildUnlockCloud);
    factory->cloudKillerTemplate = &Template::Register("CloudAvatarKiller", BuildKillerCloud);
    factory->cloudStockTemplate = &Template::Register("CloudAvatarStock", BuildStockCloud);
    factory->showAvCloudTemplate = &Template::Register("ShowAvCloud", BuildShowCloud);
    factory->galleryAvatarCloudTemplate =
        &Template::Register("GalleryAvatarCloud", BuildGalleryCloud);
    factory->blueVaseAvatarCloudTemplate =
        &Template::Register("BlueVaseAvatarCloud", BuildBlueCloud);
    // Made by the reward jar directly; registered here with its kin.
    Template::Register("RewardAvatarCloud", BuildRewardCloud);
    return factory;
}

void BuildSwapHandles(const std::vector<Ref<AvatarSlot>>& slots) {
    for (const Ref<AvatarSlot>& slot : slots) {
        if (slot == nullptr) continue;
        GameObject* go = GameObject::Create("SwapHandle");
        go->transform()->SetParent(slot->transform(), false);
        auto* collider = go->AddComponent<SphereCollider>();
        collider->SetRadius(0.35f);
        // A little nearer the camera than the avatar's own, so the press finds the handle.
        collider->SetCenter({0, 0.32f, -0.2f});
        collider->SetIsTrigger(true);
        auto* handle = go->AddComponent<SwapAvatarCloud>();
        handle->collider = collider;
        // Far enough to reach any of the four slots, not so far that an avatar leaves the tower.
        handle->maxDragDistance = 3;
    }
}
