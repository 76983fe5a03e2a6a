#include "content/BirdFlight.h"

#include <memory>
#include <vector>

#include "avatars/AvatarCapturer.h"
#include "avatars/AvatarSlot.h"
#include "content/AvatarTemplates.h"
#include "content/DefendPalette.h"
#include "content/Palette.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/ScreenAutoKill.h"
#include "core/Visibility.h"
#include "defend/AnimatedMove.h"
#include "defend/AreaSpawner.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/BossStrategy.h"
#include "defend/CircularMove.h"
#include "defend/DirectAttackStrategy.h"
#include "defend/EnemiesFlightArea.h"
#include "defend/EscapeMove.h"
#include "defend/FlyAwayMove.h"
#include "defend/FourierMove.h"
#include "defend/Life.h"
#include "defend/Mover.h"
#include "defend/PathMove.h"
#include "defend/PositionOverTimeMove.h"
#include "defend/PurpleBirdStrategy.h"
#include "defend/RangedAttackStrategy.h"
#include "defend/RedBirdStrategy.h"
#include "defend/SingleMovementStrategy.h"
#include "defend/SpitterMediumBossStrategy.h"
#include "defend/VelocityOverDistanceMove.h"
#include "engine/AnimationCurve.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"

using namespace engine;

namespace BirdFlight {

namespace {

// Above the tower's slots, inside the portrait view: 4.6 wide so birds stay clear of the screen
// edges (5.6 wide), 3.2 high so a dive starts about three units over the avatars.
constexpr Vector3 FLIGHT_AREA_SIZE{4.6f, 3.2f, 0};
// Where the holding point sits under a bird's body.
constexpr Vector3 CAPTURE_OFFSET{0, -0.3f, 0};

const AnimationCurve LINEAR = AnimationCurve::Linear(0, 0, 1, 1);
const AnimationCurve EASED = AnimationCurve::EaseInOut(0, 0, 1, 1);
const AnimationCurve ONE{{0, 1}};

// A child objective of the bird; `addMoves` puts its moves on it first, so the objective finds
// them when it is made.
template <class Objective, class AddMoves>
Objective* AddObjective(GameObject& root, const char* name, float blendTime, AddMoves addMoves) {
    GameObject* child = GameObject::Create(name);
    child->transform()->SetParent(root.transform(), false);
    addMoves(*child);
    auto* objective = child->AddComponent<Objective>();
    objective->blendTime = blendTime;
    return objective;
}

void Toward(GameObject& o, const AnimationCurve& curve) {
    auto* move = o.AddComponent<PositionOverTimeMove>();
    move->posX = move->posY = move->posZ = curve;
}

void Straight(GameObject& o) { Toward(o, LINEAR); }

void Escape(GameObject& o) {
    auto* move = o.AddComponent<EscapeMove>();
    move->duration = 1.5f;
    // Sideways, faster and faster, while climbing steadily.
    move->velX.range = {0, 1.2f};
    move->velY.range = {0.8f, 0};
}

void FlyAway(GameObject& o) {
    auto* move = o.AddComponent<FlyAwayMove>();
    move->velX.curve = move->velY.curve = move->velZ.curve = ONE;
}

// The body blinks through this while it carries an avatar, when blinking is switched on.
std::shared_ptr<Material> BlinkMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("BirdBlink");
        m->SetVector(Material::AMOUNT, {0, 0, 0, 0});
        return m;
    }();
    return material;
}

AvatarCapturer* AddCapturer(GameObject& root) {
    auto* capturer = root.AddComponent<AvatarCapturer>();
    capturer->captureOffset = CAPTURE_OFFSET;
    // The bird's body, painted before its flight.
    capturer->blinkSpriteRenderer = root.GetComponent<SpriteRenderer>();
    capturer->blinkMaterial = BlinkMaterial();
    capturer->blinkColors = {palette::BIRD_BLINK_A, palette::BIRD_BLINK_B};
    return capturer;
}

} // namespace

EnemiesFlightArea* BuildFlightArea(Transform* parent, Vector3 localPosition) {
    GameObject* go = GameObject::Create("EnemiesFlightArea");
    if (parent != nullptr) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(localPosition);
    auto* area = go->AddComponent<EnemiesFlightArea>();
    area->gameArea.size = FLIGHT_AREA_SIZE;
    return area;
}

BirdRndAttackStrategy* AddCommonFlight(GameObject& root) {
    root.AddComponent<Mover>();
    AddCapturer(root);
    auto* strategy = root.AddComponent<BirdRndAttackStrategy>();
    strategy->flyAreaObjective =
        AddObjective<LoopeableMoveObjective>(root, "Roam", 0.6f, [](GameObject& o) {
            Toward(o, EASED);
            auto* wobble = o.AddComponent<FourierMove>();
            wobble->randomized = true;
            wobble->scale = {0.15f, 0.25f};
            wobble->randomMinFreq = {1, 1.5f};
            wobble->randomMaxFreq = {2, 3};
        });
    strategy->avatarCaptureObjective =
        AddObjective<TargetedMoveObjective>(root, "Dive", 0.3f, Straight);
    strategy->escapeObjective = AddObjective<MoveObjective>(root, "Escape", 0.5f, Escape);
    strategy->flyAwayObjective = AddObjective<MoveObjective>(root, "FlyAway", 0.5f, FlyAway);
    return strategy;
}

PurpleBirdStrategy* AddPurpleFlight(GameObject& root) {
    root.AddComponent<Mover>();
    AddCapturer(root);
    auto* strategy = root.AddComponent<PurpleBirdStrategy>();
    // Short sharp turns: each leg is flown straight and the next starts almost at once.
    strategy->flyObjective = AddObjective<LoopeableMoveObjective>(root, "ZigZag", 0.15f, Straight);
    strategy->flySegmentLenghtRange = {1.5f, 3};
    strategy->escapeSegmentLenghtRange = {1, 2};
    return strategy;
}

RedBirdStrategy* AddRedFlight(GameObject& root) {
    root.AddComponent<Mover>();
    AddCapturer(root);
    auto* strategy = root.AddComponent<RedBirdStrategy>();
    strategy->entryObjective = AddObjective<TargetedMoveObjective>(root, "Entry", 0.3f, Straight);
    // Half a circle: down through the avatar and up on its other side.
    strategy->captureObjective =
        AddObjective<TargetedMoveObjective>(root, "Swoop", 0.2f, [](GameObject& o) {
            o.AddComponent<CircularMove>()->anglePiMultiplier = 1;
        });
    strategy->escapeObjective = AddObjective<TargetedMoveObjective>(root, "Escape", 0.4f, Escape);
    return strategy;
}

RangedAttackStrategy* AddRangedFlight(GameObject& root) {
    root.AddComponent<Mover>();
    auto* strategy = root.AddComponent<RangedAttackStrategy>();
    strategy->flyAreaObjective = AddObjective<LoopeableMoveObjective>(root, "Legs", 0.2f, Straight);
    strategy->flyAwayObjective =
        AddObjective<TargetedMoveObjective>(root, "FlyAway", 0.5f, [](GameObject& o) {
            o.AddComponent<VelocityOverDistanceMove>()->velocity = ONE;
        });
    return strategy;
}

DirectAttackStrategy* AddDirectFlight(GameObject& root) {
    auto* mover = root.AddComponent<Mover>();
    // Its approach covers the way to the avatar in four tenths of the run the speed gives it, so
    // a slow mover still makes a fast dart: about a second and a half to reach the avatar from
    // above the view, time for a player to shoot it first.
    mover->minSpeed = 1;
    mover->maxSpeed = 1.3f;
    AddCapturer(root);
    auto* strategy = root.AddComponent<DirectAttackStrategy>();
    // Each approach passes through the holding point four tenths of the way along and flies on
    // across and up. The curves scale the way from the entry to the avatar: 3.5 times across
    // takes a bird from either side well past the other edge, and ending above its entry takes
    // one from the top out past the top, so the bird leaves the view with or without its catch.
    strategy->animatedObjectives = {
        // A shallow swoop: down onto the avatar and out low across the tower.
        AddObjective<TargetedMoveObjective>(
            root, "Swoop", 0.2f,
            [](GameObject& o) {
                auto* move = o.AddComponent<PositionOverTimeMove>();
                move->posX = AnimationCurve{{0, 0, 2.5f, 2.5f}, {0.4f, 1, 3, 3}, {1, 3.5f, 4, 4}};
                move->posY = AnimationCurve{{0, 0, 3, 3}, {0.4f, 1, 0, 0}, {1, -0.5f, -4, -4}};
                move->posZ = LINEAR;
            }),
        // A steep plunge: straight down at the avatar and a sharp climb away.
        AddObjective<TargetedMoveObjective>(root, "Plunge", 0.2f, [](GameObject& o) {
            auto* move = o.AddComponent<PositionOverTimeMove>();
            move->posX = AnimationCurve{{0, 0, 2.5f, 2.5f}, {0.4f, 1, 2, 2}, {1, 3.5f, 6, 6}};
            move->posY = AnimationCurve{{0, 0, 2.5f, 2.5f}, {0.4f, 1, 0, 0}, {1, -2, -8, -8}};
            move->posZ = LINEAR;
        })};
    strategy->flyAwayObjective = AddObjective<MoveObjective>(root, "FlyAway", 0.5f, FlyAway);
    return strategy;
}

BossStrategy* AddBossFlight(GameObject& root) {
    auto* mover = root.AddComponent<Mover>();
    mover->minSpeed = 0.6f;
    mover->maxSpeed = 0.8f;
    auto* strategy = root.AddComponent<BossStrategy>();
    // Looping, so each new point restarts the legs.
    strategy->flyAreaObjective = AddObjective<LoopeableMoveObjective>(
        root, "Roam", 0.6f, [](GameObject& o) { Toward(o, EASED); });
    return strategy;
}

namespace {

// Seconds of the spitter's visit at speed 1: down, three bursts while it sways, and away.
constexpr float SPITTER_VISIT = 12;

// The spitter's visit, relative to the defend context: in from above the view to hover three
// units over it, swaying, and up and out again; it spits at a quarter, half and three quarters.
std::shared_ptr<const AnimatorController> SpitterController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorState visit{.name = "Visit", .length = SPITTER_VISIT, .speedParameter = "Speed"};
        visit.moveY = AnimationCurve{{0, 7.5f}, {0.15f, 3}, {0.85f, 3}, {1, 7.5f}};
        visit.moveX =
            AnimationCurve{{0, 0}, {0.15f, 0}, {0.35f, -1.2f}, {0.6f, 1.2f}, {0.85f, 0}, {1, 0}};
        for (float at : {0.25f, 0.5f, 0.75f})
            visit.events.push_back({.normalizedTime = at, .event = {.functionName = "Shoot"}});
        return AnimatorController::Create(
            {.name = "Spitter",
             .parameters = {{.name = "Speed", .defaultFloat = 1}},
             .layers = {{.name = "Base",
                         .states = {{.name = "Idle", .length = 1, .loop = true}, visit}}}});
    }();
    return controller;
}

// What the spitter sets on each bird it spits; the flight itself is its path.
std::shared_ptr<const AnimatorController> SpatController() {
    static const std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(
        {.name = "SpatBird",
         .parameters = {{.name = "Speed", .defaultFloat = 1},
                        {.name = "Offset"},
                        {.name = "VisualSpeed", .defaultFloat = 1},
                        {.name = "Mirror", .type = AnimatorParameterType::Bool}},
         .layers = {
             {.name = "Base",
              .states = {
                  {.name = "Fly", .length = 0.4f, .loop = true, .speedParameter = "Speed"}}}}});
    return controller;
}

} // namespace

SpitterMediumBossStrategy* AddSpitterFlight(GameObject& root, const Template& spat) {
    root.AddComponent<Mover>();
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(SpitterController());
    auto* strategy = root.AddComponent<SpitterMediumBossStrategy>();
    strategy->animatedObjective = AddObjective<TargetedMoveObjective>(
        root, "Visit", 0, [](GameObject& o) { o.AddComponent<AnimatedMove>()->clip = "Visit"; });
    // The birds leave its beak.
    GameObject* mouth = GameObject::Create("Mouth");
    mouth->transform()->SetParent(root.transform(), false);
    mouth->transform()->SetLocalPosition({0.4f, -0.2f, 0});
    auto* spawner = mouth->AddComponent<AreaSpawner>();
    spawner->normalSpawnAreaSize = {0.1f, 0.1f, 0};
    strategy->spawner = spawner;
    strategy->childTemplate = &spat;
    return strategy;
}

SingleMovementStrategy* AddSpatFlight(GameObject& root) {
    root.AddComponent<Mover>();
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(SpatController());
    AddCapturer(root);
    AddObjective<MoveObjective>(root, "Path", 0, [](GameObject& o) {
        // Quick: a burst crosses the crew in about a second.
        o.AddComponent<PathMove>()->speed = 6;
    });
    return root.AddComponent<SingleMovementStrategy>();
}

namespace {

// A plain body that leaves the scene once it has flown out of view.
void Body(GameObject& root, Color color) {
    auto* sprite = root.AddComponent<SpriteRenderer>();
    sprite->SetShape(SpriteShape::Ellipse);
    sprite->SetSize({0.5f, 0.36f});
    sprite->SetColor(color);
    sprite->SetSortingOrder(50);
    root.AddComponent<Visibility>()->spriteRenderer = sprite;
    root.AddComponent<Life>();
    root.AddComponent<ScreenAutoKill>();
}

const Template& Demo(const char* name, Color color, void (*addFlight)(GameObject&)) {
    if (const Template* found = Template::Find(name)) return *found;
    return Template::Register(name, [color, addFlight](GameObject& root) {
        Body(root, color);
        addFlight(root);
    });
}

} // namespace

const Template& DemoCommonBird() {
    return Demo("FlightCommonBird", Color::FromRgb(0xF2C94C),
                [](GameObject& r) { AddCommonFlight(r); });
}
const Template& DemoPurpleBird() {
    return Demo("FlightPurpleBird", Color::FromRgb(0x9B51E0),
                [](GameObject& r) { AddPurpleFlight(r); });
}
const Template& DemoRedBird() {
    return Demo("FlightRedBird", Color::FromRgb(0xEB5757), [](GameObject& r) { AddRedFlight(r); });
}
const Template& DemoRangedBird() {
    return Demo("FlightRangedBird", Color::FromRgb(0x2D9CDB),
                [](GameObject& r) { AddRangedFlight(r); });
}
const Template& DemoDirectBird() {
    return Demo("FlightDirectBird", Color::FromRgb(0xF2994A),
                [](GameObject& r) { AddDirectFlight(r); });
}

void BuildFlightDemoScene() {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform()->SetPosition({0, 3, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(palette::SKY);

    GameObject* ground = GameObject::Create("TowerTop");
    auto* top = ground->AddComponent<SpriteRenderer>();
    top->SetShape(SpriteShape::Rectangle);
    top->SetSize({3.4f, 6});
    top->SetColor(palette::BRICK);
    ground->transform()->SetPosition({0, -3, 0});

    GameObject::Create("Pool")->AddComponent<Pool>();
    // Holds the slots the birds pick their avatars from; the game's own flow is not started.
    GameObject* managerGo = GameObject::Create("GameManager");
    auto* manager = managerGo->AddComponent<GameManager>();
    manager->SetEnabled(false);
    for (float x : {-0.55f, 0.55f, -1.35f, 1.35f}) {
        GameObject* slotGo = GameObject::Create("AvatarSlot");
        slotGo->transform()->SetPosition({x, x < -1 || x > 1 ? 0.25f : 0.55f, 0});
        manager->avatarSlots.emplace_back(slotGo->AddComponent<AvatarSlot>());
    }
    BuildAvatarSettings(managerGo->transform());
    SeatStartingCrew(manager->avatarSlots);

    BuildFlightArea(nullptr, {0, 4.2f, 0});

    // Each comes in from outside the view, as a spawner would send it.
    struct Entry {
        const Template& bird;
        Vector3 at;
    };
    for (const Entry& e : std::vector<Entry>{{DemoCommonBird(), {-4, 6, 0}},
                                             {DemoCommonBird(), {4, 7, 0}},
                                             {DemoPurpleBird(), {2.5f, 8.5f, 0}},
                                             {DemoRedBird(), {-2, 8.5f, 0}},
                                             {DemoRangedBird(), {4.5f, 5, 0}},
                                             {DemoDirectBird(), {-4.5f, 8, 0}}})
        Pool::Instantiate(e.bird, e.at, Quaternion::identity());
}

} // namespace BirdFlight
