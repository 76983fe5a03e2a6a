#include "content/PickupContent.h"

#include <vector>

#include "content/CloudPalette.h"
#include "content/CurrencyPalette.h"
#include "content/SceneParts.h"
#include "core/BuildCloud.h"
#include "core/BuildCloudSpawner.h"
#include "core/BuildCoin.h"
#include "core/BuildCoinSpawner.h"
#include "defend/AnimationEvents.h"
#include "defend/LayerForMovement.h"
#include "defend/MoveObjective.h"
#include "defend/Mover.h"
#include "defend/VelocityOverTimeMove.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "services/RemoteGameDesign.h"

using namespace engine;
using scene_parts::Child;
using scene_parts::Once;
using scene_parts::Paint;

namespace {

// Over the tower and the crew, under the interface.
constexpr int PICKUP_ORDER = 30;
constexpr int CLOUD_ORDER = 35;
// One place above each tower slot, so every builder has a column of its own.
const std::vector<Vector3> ROW_OFFSETS{
    {-1.35f, 0, 0}, {-0.55f, 0, 0}, {0.55f, 0, 0}, {1.35f, 0, 0}};
// A row every four floors.
constexpr float ROW_SPACING = 1.8f;
// Just above the top of the view, so a row drifts into sight as the tower rises.
constexpr Vector3 ROWS_PLACE{0, 4.4f, 0};
// A pickup the crew missed goes once it is below the avatars' feet.
constexpr float PASSED_OFFSET = -0.3f;
// The sweep at the phase's end: 1.5 units sideways in 0.6 s, off a narrow screen.
constexpr float ESCAPE_OFFSET = 1.5f;
constexpr float ESCAPE_DURATION = 0.6f;
// The clouds come in high beside the tower, clear of the crew, now and then: soon enough that
// a short early build, whose spawners start 2 s in, often sees one.
constexpr Vector3 CLOUD_ROW_PLACE{0, 2.6f, 0};
constexpr float CLOUD_ROW_HALF_WIDTH = 1.4f;
constexpr Vector2 CLOUD_INTERVAL{1.5f, 4};
// A power-up long enough to be felt, short enough to leave the timer in play.
constexpr float AUTO_BUILD_TIME = 4;
constexpr float TAPPABLE_DELAY = 0.3f;

const std::vector<Vector2> GEM_SHAPE{{0, -0.2f}, {0.16f, 0.02f}, {0, 0.2f}, {-0.16f, 0.02f}};

void Pickup(GameObject& root, BuildCoin::Currency currency) {
    auto* coin = root.AddComponent<BuildCoin>();
    coin->currency = currency;
    coin->towerTopOffset = PASSED_OFFSET;
    coin->escapeCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    coin->escapeDuration = ESCAPE_DURATION;
    coin->escapeOffset = ESCAPE_OFFSET;
    auto* collider = root.AddComponent<SphereCollider>();
    collider->SetRadius(0.2f);
    collider->SetIsTrigger(true);
    // Contacts need a body on one side; this one never moves by itself.
    root.AddComponent<Rigidbody>()->SetIsKinematic(true);
}

void BuildCoinPickup(GameObject& root) {
    Pickup(root, BuildCoin::Currency::Coins);
    Paint(root, SpriteShape::Ellipse, {0.34f, 0.34f}, palette::COIN_RIM, PICKUP_ORDER, "Action");
    Paint(*Child(root, "Face"), SpriteShape::Ellipse, {0.26f, 0.26f}, palette::COIN,
          PICKUP_ORDER + 1, "Action");
}

void BuildGemPickup(GameObject& root) {
    Pickup(root, BuildCoin::Currency::Gems);
    SpriteRenderer* rim =
        Paint(root, SpriteShape::Polygon, {1, 1}, palette::GEM_RIM, PICKUP_ORDER, "Action");
    std::vector<Vector2> outline;
    for (Vector2 p : GEM_SHAPE) outline.push_back(p * 1.25f);
    rim->SetPolygon(outline);
    Paint(*Child(root, "Face"), SpriteShape::Polygon, {1, 1}, palette::GEM, PICKUP_ORDER + 1,
          "Action")
        ->SetPolygon(GEM_SHAPE);
}

// Bobs while it waits, squashes when tapped and shrinks away on "Exit", whose end calls the
// art's first custom event: the cloud's End.
std::shared_ptr<const AnimatorController> CloudAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "BuildCloud",
         .parameters = {{.name = "Clicked", .type = AnimatorParameterType::Trigger},
                        {.name = "Exit", .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle",
                          .length = 1.2f,
                          .loop = true,
                          .moveY = AnimationCurve{{0, 0, 0, 0}, {0.5f, 0.08f, 0, 0}, {1, 0, 0, 0}}},
                         {.name = "Clicked", .length = 0.3f, .loop = false},
                         {.name = "Powered", .length = 0.6f, .loop = true},
                         {.name = "Exit",
                          .length = 0.4f,
                          .events = {{1, {.functionName = "RunCustomEvent", .intParameter = 0}}},
                          .moveY = AnimationCurve::Linear(0, 0, 1, 0.6f)}},
              .transitions = {
                  {.from = AnimatorTransition::kAnyState,
                   .to = "Exit",
                   .conditions = {{.parameter = "Exit"}},
                   .canTransitionToSelf = false},
                  {.from = "Idle", .to = "Clicked", .conditions = {{.parameter = "Clicked"}}},
                  {.from = "Clicked", .to = "Powered", .hasExitTime = true}}}}});
    return controller;
}

template <class Objective>
Objective* VerticalObjective(GameObject& root, const char* name, VelocityCurve velY,
                             float duration) {
    GameObject* child = Child(root, name);
    auto* move = child->AddComponent<VelocityOverTimeMove>();
    move->velX.range = {0, 0};
    move->velY = velY;
    move->velZ.range = {0, 0};
    move->duration = duration;
    auto* objective = child->AddComponent<Objective>();
    objective->blendTime = 0.2f;
    return objective;
}

void BuildPowerUpCloud(GameObject& root) {
    root.AddComponent<Mover>();
    auto* cloud = root.AddComponent<BuildCloud>();
    root.AddComponent<MarrowgateUtils::GameDesignParamOverride>("BuildCloud");
    cloud->autoBuildTime = AUTO_BUILD_TIME;
    cloud->tappableDelay = TAPPABLE_DELAY;
    // It settles into place: down at first, slowing to a stop within a second.
    cloud->initialMove = VerticalObjective<MoveObjective>(
        root, "Arrive", {{-1.2f, 1.2f}, AnimationCurve::Linear(0, 0, 1, 1)}, 1);
    // While powered it rises behind the tower, slower than the tower grows.
    cloud->powerupMove = VerticalObjective<MoveObjective>(
        root, "Powered", {{2.5f, 0}, AnimationCurve::Linear(0, 0, 1, 1)}, 1);
    auto* layer = root.AddComponent<LayerForMovement>();
    layer->leftLayer = "Action";
    layer->rightLayer = "Action";
    GameObject* art = Child(root, "Art");
    Paint(*Child(*art, "Rim"), SpriteShape::Ellipse, {1.28f, 0.64f}, palette::COIN, CLOUD_ORDER,
          "Action");
    Paint(*art, SpriteShape::Ellipse, {1.2f, 0.56f}, palette::AVATAR_CLOUD, CLOUD_ORDER + 1,
          "Action");
    Paint(*Child(*art, "PuffLeft", {-0.34f, 0.12f, 0}), SpriteShape::Ellipse, {0.5f, 0.5f},
          palette::AVATAR_CLOUD, CLOUD_ORDER + 1, "Action");
    Paint(*Child(*art, "PuffRight", {0.3f, 0.14f, 0}), SpriteShape::Ellipse, {0.44f, 0.44f},
          palette::AVATAR_CLOUD, CLOUD_ORDER + 1, "Action");
    Paint(*Child(*art, "Bolt", {0, 0.02f, 0}), SpriteShape::Polygon, {1, 1}, palette::COIN,
          CLOUD_ORDER + 2, "Action")
        ->SetPolygon({{0.06f, 0.2f},
                      {-0.12f, -0.02f},
                      {0.02f, -0.02f},
                      {-0.06f, -0.2f},
                      {0.12f, 0.04f},
                      {-0.02f, 0.04f}});
    art->AddComponent<Animator>()->SetRuntimeAnimatorController(CloudAnimator());
    // The animator's events reach the components of its own object only: the art hands the
    // end of the exit to the cloud, which then goes back to the pool.
    art->AddComponent<AnimationEvents>()->customEvents = {[ref = engine::Ref<BuildCloud>(cloud)] {
        if (ref != nullptr) ref->End();
    }};
    // A generous press area: the cloud is a target to hit mid-tap.
    root.AddComponent<SphereCollider>()->SetRadius(0.6f);
}

} // namespace

void BuildPickups(Transform* towerTop, Transform* context) {
    GameObject* rows = Child(towerTop, "BuildCoinSpawner", ROWS_PLACE);
    auto* spawner = rows->AddComponent<BuildCoinSpawner>();
    spawner->spawnOffsets = ROW_OFFSETS;
    spawner->interspawnDistance = ROW_SPACING;
    spawner->coinTemplate = &Once("BuildCoin", BuildCoinPickup);
    spawner->gemTemplate = &Once("BuildGem", BuildGemPickup);

    GameObject* clouds = Child(context, "BuildCloudSpawner", CLOUD_ROW_PLACE);
    auto* cloudSpawner = clouds->AddComponent<BuildCloudSpawner>();
    cloudSpawner->cloudTemplate = &Once("BuildCloud", BuildPowerUpCloud);
    cloudSpawner->spawnIntervalRange = CLOUD_INTERVAL;
    cloudSpawner->halfWidth = CLOUD_ROW_HALF_WIDTH;
}
