/*
 * Builds the static world of a scene in code: the nested camera rig, the tower with its ground and
 * floor looks, and the sky with its clouds and colour theme. Each of the three public builders
 * creates its own objects, wires components to child nodes and returns the handles a caller needs
 * to connect them further. The scenery takes a camera transform for its clouds to follow, so that
 * transform has to exist first. Heights and widths hang together through the section constants,
 * and sorting orders fix what is drawn over what.
 */
#include "content/WorldContent.h"

#include <array>
#include <memory>

#include "content/Palette.h"
#include "content/SceneParts.h"
#include "core/AnimatedBackground.h"
#include "core/CameraBounds.h"
#include "core/CameraController.h"
#include "core/CloudsMng.h"
#include "core/GameColor.h"
#include "core/Tower.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ParticleEffect.h"
#include "engine/PhysicsRaycaster.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "ui/ColorOverride.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Shape;

// The tower stands at the world's origin: its floor numbers are world heights.
constexpr Vector3 TOWER_PLACE{0, 0, 0};
// Twenty floors (the window of most devices) fill about the screen's height.
constexpr float SECTION_HEIGHT = 0.45f;
// The widest floor reaches 0.9 units to each side of the tower's axis; the dust puffs at the top
// are placed from the same value, so they stay on its edges.
constexpr float SECTION_WIDTH = 1.8f;
// The camera looks at the top from a little above it, so the slots sit in the upper half and
// the birds have sky to come from.
constexpr Vector3 TOP_VIEW_OFFSET{0, -1.2f, 0};
// The box the background clouds wrap around: a little more than the view.
constexpr Vector3 CLOUD_AREA{8, 13, 1};

// The static local registers the template on the first call, and later calls return the same one.
// It carries just a renderer on the tower's layer; the looks are handed to the tower separately,
// as the list from SectionArt.
const Template& SectionTemplate() {
    static const Template& floor = Template::Register("TowerSection", [](GameObject& root) {
        root.AddComponent<SpriteRenderer>()->SetSortingLayerName(TOWER_LAYER);
    });
    return floor;
}

// Four floor looks cycled up the tower; the narrower bands shift the walkable centre a little.
std::vector<Tower::Section> SectionArt() {
    // Height and corner radius are fixed here for the four looks, so they stack at the same step;
    // a look of another height would leave gaps or overlaps against the tower's sectionHeight.
    auto floor = [](Color color, float width, SpriteShape shape, float xCenterOffset) {
        Tower::Section section;
        section.sprite.shape = shape;
        section.sprite.size = {width, SECTION_HEIGHT};
        section.sprite.color = color;
        section.sprite.cornerRadius = 0.06f;
        section.xCenterOffset = xCenterOffset;
        return section;
    };
    return {
        floor(palette::BRICK, SECTION_WIDTH, SpriteShape::Rectangle, 0),
        floor(palette::BRICK_LIGHT, SECTION_WIDTH - 0.1f, SpriteShape::RoundedRectangle, 0.03f),
        floor(palette::SANDSTONE, SECTION_WIDTH, SpriteShape::Rectangle, 0),
        floor(palette::BRICK_DARK, SECTION_WIDTH - 0.1f, SpriteShape::RoundedRectangle, -0.03f),
    };
}

// Both vectors run red, green, blue, alpha and are stored as given, with no conversion. Callers
// therefore pass percentages and steps of 255, not fractions: multiply 100 with addition 0 is the
// neutral tint.
GameColor::TowerColor Tint(Vector4 multiplyPercent, Vector4 addition255) {
    GameColor::TowerColor tint;
    tint._multiply = multiplyPercent;
    tint._addition = addition255;
    return tint;
}

// Makes a new set on each call, so no two slots of the theme share one and editing a set leaves
// the others as they are.
std::shared_ptr<GameColor::SimpleGameColors> Set(Color sky, Color clouds, Color clouds2,
                                                 GameColor::TowerColor tower) {
    auto set = std::make_shared<GameColor::SimpleGameColors>();
    set->backgroundColor = sky;
    set->cloudsColor = clouds;
    set->clouds2Color = clouds2;
    set->towerColor = tower;
    return set;
}

// `t` is the share of `b`: 0.3 keeps 70 percent of the cloud's own colour and takes 30 percent of
// the sky's.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// The theme's sets: the plain sky, a warm, a hot and a cold wave sky, and the special moments.
void AuthorColors(GameColor& theme) {
    const GameColor::TowerColor plain = Tint({100, 100, 100, 100}, {0, 0, 0, 0});
    theme.normalZoneColor = Set(palette::SKY, palette::CLOUD_FAR, palette::CLOUD_NEAR, plain);
    // Position is all that tells these sets apart: yellow, red, purple. Reordering them changes
    // which sky an index gives.
    theme.waveZoneColor = {
        Set(palette::SKY_WAVE_YELLOW, Mix(palette::CLOUD_FAR, palette::SKY_WAVE_YELLOW, 0.3f),
            palette::CLOUD_NEAR, Tint({100, 95, 80, 100}, {20, 10, 0, 0})),
        Set(palette::SKY_WAVE_RED, Mix(palette::CLOUD_FAR, palette::SKY_WAVE_RED, 0.35f),
            Mix(palette::CLOUD_NEAR, palette::SKY_WAVE_RED, 0.15f),
            Tint({100, 80, 75, 100}, {25, 0, 0, 0})),
        Set(palette::SKY_WAVE_PURPLE, Mix(palette::CLOUD_FAR, palette::SKY_WAVE_PURPLE, 0.35f),
            Mix(palette::CLOUD_NEAR, palette::SKY_WAVE_PURPLE, 0.15f),
            Tint({85, 80, 100, 100}, {10, 0, 25, 0})),
    };
    theme.vaseColor = Set(palette::SKY_VASE, Mix(palette::CLOUD_FAR, palette::SKY_VASE, 0.3f),
                          palette::CLOUD_NEAR, Tint({85, 100, 100, 100}, {0, 10, 10, 0}));
    theme.genieColor = Set(palette::SKY_GENIE, Mix(palette::CLOUD_FAR, palette::SKY_GENIE, 0.6f),
                           Mix(palette::CLOUD_NEAR, palette::SKY_GENIE, 0.4f),
                           Tint({70, 70, 95, 100}, {0, 0, 20, 0}));
    // Both cloud layers get the near colour here, so the depth between them fades out. The red
    // multiply of 105 goes past neutral.
    theme.unlockColor = Set(palette::SKY_UNLOCK, palette::CLOUD_NEAR, palette::CLOUD_NEAR,
                            Tint({105, 100, 80, 100}, {30, 25, 0, 0}));

    const std::array<Color, 4> party{palette::SKY_PARTY_1, palette::SKY_PARTY_2,
                                     palette::SKY_PARTY_3, palette::SKY_PARTY_4};
    // The tower keeps its full colour and gains a little of the sky's. Sky channels run from 0 to
    // 1, so a red of 0.5 adds 20 steps of 255, and 40 is the most a channel can add.
    auto partySet = [](Color sky) {
        return Set(sky, Mix(palette::CLOUD_FAR, sky, 0.3f), palette::CLOUD_NEAR,
                   Tint({100, 100, 100, 100}, {sky.r * 40, sky.g * 40, sky.b * 40, 0}));
    };
    // The two colour lists are reached through pointers that the theme must already have filled
    // when it is passed in; just their contents are replaced.
    theme.powerUpBuildColors->colors = {partySet(party[2]), partySet(palette::SKY_UNLOCK),
                                        partySet(party[0])};
    theme.dancingColors->colors = {partySet(party[0]), partySet(party[1]), partySet(party[2]),
                                   partySet(party[3])};
}

// Builds one layer of clouds and returns its parent node. The scale applies to each puff's offset
// and size but not to `places`: at 0.8 the base puff is 1.28 by 0.44, while the cloud still stands
// where the list puts it.
GameObject* CloudLayer(const char* name, Transform* parent, Color color, int order, float scale,
                       std::initializer_list<Vector3> places) {
    GameObject* layer = Child(parent, name);
    for (Vector3 place : places) {
        GameObject* cloud = Child(layer->transform(), "Cloud", place);
        // A cloud: three puffs on one base. The colour lives in the material, which the colour
        // theme fades.
        const std::array<std::pair<Vector3, Vector2>, 3> puffs{{
            {{0, 0, 0}, {1.6f, 0.55f}},
            {{-0.35f, 0.18f, 0}, {0.8f, 0.6f}},
            {{0.3f, 0.22f, 0}, {0.9f, 0.7f}},
        }};
        for (const auto& [at, size] : puffs) {
            GameObject* puff = Shape("Puff", cloud->transform(), at * scale, size * scale,
                                     Color::white(), SpriteShape::Ellipse, order, SCENERY_LAYER);
            puff->GetComponent<SpriteRenderer>()->material().SetColor(color);
        }
    }
    return layer;
}

} // namespace

// Position, zoom and modifiers each have a node of their own, nested in that order, so one can
// change without overwriting another and the camera gets the sum. The transform returned is the
// outermost one, the same that the controller holds as its position.
CameraRig BuildCameraRig() {
    GameObject* rig = GameObject::Create("Camera Rig");
    GameObject* zoom = Child(rig->transform(), "Zoom");
    GameObject* modifiers = Child(zoom->transform(), "Modifiers");
    GameObject* cameraGo = Child(modifiers->transform(), "Main Camera", {0, 0, -10});
    cameraGo->SetTag("MainCamera");
    auto* camera = cameraGo->AddComponent<Camera>();
    // The orthographic size is half the view's height, so the view is 10 units tall and twenty
    // floors of 0.45 take up 9 of them.
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(palette::SKY);
    cameraGo->AddComponent<PhysicsRaycaster>();
    cameraGo->AddComponent<CameraBounds>();

    auto* controller = rig->AddComponent<CameraController>();
    controller->positionTransform = rig->transform();
    controller->zoomTransform = zoom->transform();
    controller->modifiersTransform = modifiers->transform();
    // A full-screen veil in front of everything, clear until a state tints it.
    GameObject* overlay = Shape("Overlay", cameraGo->transform(), {0, 0, 1}, {12, 20},
                                Color::clear(), SpriteShape::Rectangle, 1000);
    // The veil hangs under the camera, one unit in front of it, and so moves with it. Its 20 units
    // of height are twice the view's.
    controller->cameraOverlay = overlay->GetComponent<SpriteRenderer>();
    return {cameraGo, rig->transform()};
}

// The top node carries the avatar slots, the view point and the dust puffs, so moving that one
// node takes them all along. The ground is a root of its own, outside the tower.
TowerWorld BuildTower() {
    TowerWorld world;
    GameObject* ground = Child(nullptr, "Ground");
    // Deep enough that a view of a low tower's top shows no sky under the ground.
    GameObject* grass = Shape("Grass", ground->transform(), {0, -6, 0}, {12, 12}, palette::GROUND,
                              SpriteShape::Rectangle, -10, SCENERY_LAYER);
    // The tower's footing: where it rises, before its first floor.
    Shape("Footing", ground->transform(), {0, -0.1f, 0}, {2.2f, 0.3f}, palette::BRICK_DARK,
          SpriteShape::RoundedRectangle, -9, SCENERY_LAYER);
    // Starts with the colour the grass is already drawn in, so the two agree from the beginning.
    world.groundColor = grass->AddComponent<ColorOverride>();
    world.groundColor->color = palette::GROUND;

    GameObject* towerGo = GameObject::Create("Tower");
    towerGo->transform()->SetPosition(TOWER_PLACE);
    // Raised by half a floor below: floor 0 has its centre at 0.225 and spans 0 to 0.45, resting
    // on the grass, whose upper edge is at 0.
    GameObject* sections = Child(towerGo->transform(), "Sections");
    GameObject* top = Child(towerGo->transform(), "TowerTop");
    GameObject* slots = Child(top->transform(), "AvatarSlots");
    // The view point lies 1.2 units below the top, so a camera centred on it shows the top that
    // far above the middle of the screen.
    GameObject* topView = Child(top->transform(), "TopView", TOP_VIEW_OFFSET);
    // The floors start half a floor up, so floor 0 stands on the ground.
    sections->transform()->SetLocalPosition({0, SECTION_HEIGHT / 2, 0});

    // The rocks stand just clear of the floors, with inner edges at -1.05 and 1.0 against 0.9, and
    // draw over the footing since -5 is above -9.
    std::vector<Ref<GameObject>> rocks{
        Shape("Rock", towerGo->transform(), {-1.4f, -0.05f, 0}, {0.7f, 0.4f}, palette::ROCK,
              SpriteShape::Ellipse, -5, SCENERY_LAYER),
        Shape("Rock", towerGo->transform(), {1.25f, -0.1f, 0}, {0.5f, 0.3f}, palette::ROCK,
              SpriteShape::Ellipse, -5, SCENERY_LAYER),
    };

    auto* tower = towerGo->AddComponent<Tower>();
    tower->sectionHeight = SECTION_HEIGHT;
    tower->sectionTemplate = &SectionTemplate();
    tower->sectionMaterial = std::make_shared<Material>("TowerSection");
    tower->builtSectionsParent = sections->transform();
    tower->sections = SectionArt();
    tower->ground = ground;
    // The list is moved into the tower, so the local `rocks` is not to be used after this.
    tower->rocks = std::move(rocks);
    tower->towerTop = top->transform();
    tower->avatarSlots = slots->transform();
    // A puff off each edge of the top as a floor lands.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* puff = Child(top->transform(), side < 0 ? "BuildPuffLeft" : "BuildPuffRight",
                                 {side * SECTION_WIDTH / 2, 0, 0});
        auto* dust = puff->AddComponent<ParticleEffect>();
        dust->count = 5;
        dust->lifetime = 0.45f;
        dust->speed = 1.6f;
        dust->spreadDegrees = 70;
        // The sign of `side` mirrors the two puffs: each blows outwards from its own edge and a
        // little upwards.
        dust->direction = {side, 0.6f};
        dust->gravity = 3;
        dust->size = {0.16f, 0.16f};
        dust->color = palette::BUILD_DUST;
        tower->buildParticles.emplace_back(dust);
    }

    world.tower = tower;
    world.avatarSlots = slots->transform();
    world.topView = topView->transform();
    world.sections = sections->transform();
    return world;
}

Scenery BuildScenery(Transform* cameraPosition) {
    Scenery scenery;
    GameObject* sky = Child(nullptr, "Scenery");

    // A faint haze behind the clouds; it keeps to the camera and drifts with the climb.
    GameObject* haze =
        Shape("Background", sky->transform(), {0, 0, 5}, {12, 20}, Color::FromRgb(0xFFFFFF, 0.12f),
              SpriteShape::Rectangle, -40, SCENERY_LAYER);
    haze->AddComponent<AnimatedBackground>();

    GameObject* cloudsGo = Child(sky->transform(), "Clouds");
    auto* clouds = cloudsGo->AddComponent<CloudsMng>();
    // The cloud area refers to this transform, so it has to live as long as the clouds do.
    clouds->AreaReference = cameraPosition;
    clouds->Area.size = CLOUD_AREA;
    // Starting places of both layers fit the cloud area around its centre: x stays within 2.5 of
    // the 4 units to each side, y within 5.6 of 6.5.
    scenery.clouds = CloudLayer(
        "Clouds Far", cloudsGo->transform(), palette::CLOUD_FAR, -30, 0.8f,
        {{-2.2f, 3.4f, 0}, {1.9f, 1.2f, 0}, {-1.2f, -1.6f, 0}, {2.4f, -4.2f, 0}, {0.2f, 5.6f, 0}});
    // The near layer is bigger and its order of -20 puts it over the far clouds at -30 and the
    // haze at -40, yet still behind the ground at -10.
    scenery.clouds2 = CloudLayer("Clouds Near", cloudsGo->transform(), palette::CLOUD_NEAR, -20,
                                 1.2f, {{2.1f, 4.3f, 0}, {-2.5f, 0.4f, 0}, {1.3f, -2.9f, 0}});

    // The clouds above and the camera's background start in the same palette colours as the
    // theme's normal set, so the world already looks normal before the theme changes anything.
    // Keep them in step when editing either.
    auto* theme = GameObject::Create("GameColor")->AddComponent<GameColor>();
    AuthorColors(*theme);
    return scenery;
}
