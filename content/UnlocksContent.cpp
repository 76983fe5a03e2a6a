#include "content/UnlocksContent.h"

#include <array>
#include <memory>
#include <string>

#include "content/AvatarPalette.h"
#include "content/Palette.h"
#include "content/SceneParts.h"
#include "economy/NextUnlockUI.h"
#include "economy/ProgressionBar.h"
#include "economy/UnlockBarIndicator.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockGemLook.h"
#include "economy/UnlockManager.h"
#include "economy/UnlocksPool.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/GeneralUI.h"

using namespace engine;

namespace {

constexpr int RARITIES = static_cast<int>(Avatar::AvatarRarity::Length);
constexpr std::array<const char*, RARITIES> RARITY_NAMES{"Basic", "Common", "Rare", "Epic",
                                                         "Legendary"};

// The bar is 520 units tall, the level's whole climb, and sits halfway down the left edge with its
// centre 19 units left of it while it shows; the track runs over its right quarter.
constexpr Vector2 BAR_SIZE{130, 520};
constexpr float TRACK_LEFT = 0.7f;
constexpr float TRACK_RIGHT = 0.95f;
constexpr float TRACK_CENTRE = (TRACK_LEFT + TRACK_RIGHT) / 2;
constexpr Color TRACK = Color::FromRgb(0x000000, 0.35f);
constexpr Color FILL = Color::FromRgb(0xFFF4D6, 0.85f);
constexpr Color GENIE = Color::FromRgb(0xB39DDB);
// Wave ranges lie over the fill, see-through so the fill still reads below them.
constexpr float WAVE_ALPHA = 0.6f;

RectTransform* UiNode(const char* name, const Component* parent, Vector2 anchor, Vector2 size) {
    RectTransform* rect = scene_parts::Node(name, parent);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    return rect;
}

Image* Shape(RectTransform* rect, Color color, SpriteShape shape,
             std::vector<Vector2> polygon = {}) {
    auto* image = rect->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = 6;
    sprite.polygon = std::move(polygon);
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

const std::vector<Vector2> DIAMOND{{0.5f, 0}, {1, 0.55f}, {0.5f, 1}, {0, 0.55f}};

// The gem's look of one rarity: it takes the rarity's colour and pulses on "Flash".
std::shared_ptr<const AnimatorController> GemController(int rarity) {
    AnimationEvent look{.functionName = UnlockGemLook::LOOK_EVENT, .intParameter = rarity};
    AnimationEvent flash{.functionName = UnlockGemLook::FLASH_EVENT};
    return AnimatorController::Create(
        {.name = std::string("UnlockGem") + RARITY_NAMES[static_cast<size_t>(rarity)],
         .parameters = {{.name = NextUnlockUI::FLASH_TRIGGER,
                         .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .length = 1, .loop = true, .events = {{0, look}}},
                         {.name = "Flash", .length = 0.4f, .events = {{0, flash}, {0.5f, look}}}},
              .transitions = {{.from = "Idle",
                               .to = "Flash",
                               .conditions = {{.parameter = NextUnlockUI::FLASH_TRIGGER}}},
                              {.from = "Flash", .to = "Idle", .hasExitTime = true}}}}});
}

const std::vector<std::shared_ptr<const AnimatorController>>& GemControllers() {
    static const auto controllers = [] {
        std::vector<std::shared_ptr<const AnimatorController>> made;
        for (int i = 0; i < RARITIES; ++i) made.push_back(GemController(i));
        return made;
    }();
    return controllers;
}

// A gem in its rarity's colour, driven by the gem animators.
Animator* GemIcon(RectTransform* rect) {
    Image* image = Shape(rect, palette::RarityColor(Avatar::AvatarRarity::Basic),
                         SpriteShape::Polygon, DIAMOND);
    auto* look = rect->gameObject()->AddComponent<UnlockGemLook>();
    look->graphic = image;
    look->colors.assign(palette::RARITY.begin(), palette::RARITY.end());
    return rect->gameObject()->AddComponent<Animator>();
}

// A marker of the bar's own layer: centred on the track, at the bottom of the level.
RectTransform* TrackMarker(GameObject& root, Vector2 size) {
    RectTransform* rect = RectTransform::Require(&root);
    rect->SetAnchorMin({TRACK_CENTRE, 0});
    rect->SetAnchorMax({TRACK_CENTRE, 0});
    rect->SetSizeDelta(size);
    return rect;
}

void BuildUnlockMarker(GameObject& root) {
    RectTransform* rect = TrackMarker(root, {30, 30});
    auto* marker = root.AddComponent<UnlockBarIndicator>();
    marker->animator = GemIcon(rect);
    marker->unlockIndicatorsoverrides = GemControllers();
}

void BuildVaseDropMarker(GameObject& root) {
    RectTransform* rect = TrackMarker(root, {22, 22});
    rect->SetAnchoredPosition({18, 0});
    Shape(rect, palette::SKY_VASE, SpriteShape::RoundedRectangle);
}

void BuildReturnMarker(GameObject& root) {
    Shape(TrackMarker(root, {18, 18}), palette::SLOT, SpriteShape::Ellipse);
}

// A wave range fills the track's width from its start up; the bar sets its height.
const Template& WaveRange(const char* name, Color color) {
    return Template::Register(name, [color](GameObject& root) {
        RectTransform* rect = RectTransform::Require(&root);
        rect->SetAnchorMin({0.5f, 0});
        rect->SetAnchorMax({0.5f, 0});
        rect->SetPivot({0.5f, 0});
        rect->SetSizeDelta({32, 0});
        Color tint = color;
        tint.a = WAVE_ALPHA;
        Shape(rect, tint, SpriteShape::Rectangle);
    });
}

void BuildBar(GeneralUI& hud) {
    RectTransform* root = UiNode("ProgressionBar", hud.transform(), {0, 0.5f}, BAR_SIZE);
    auto* bar = root->gameObject()->AddComponent<ProgressionBar>();

    RectTransform* fillArea = UiNode("FillArea", root, {0, 0}, {0, 0});
    fillArea->SetAnchorMin({TRACK_LEFT, 0});
    fillArea->SetAnchorMax({TRACK_RIGHT, 1});
    Shape(fillArea, TRACK, SpriteShape::RoundedRectangle);
    RectTransform* fill = UiNode("Fill", fillArea, {0, 0}, {0, 0});
    Shape(fill, FILL, SpriteShape::RoundedRectangle);

    auto* slider = root->gameObject()->AddComponent<Slider>();
    slider->SetDirection(Slider::Direction::BottomToTop);
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetFillRect(fill);
    // It shows progress; a press must not move it.
    slider->SetInteractable(false);

    RectTransform* genie = UiNode("GenieIcon", root, {TRACK_CENTRE, 0}, {34, 34});
    Shape(genie, GENIE, SpriteShape::Ellipse);

    bar->fillRect = fillArea;
    bar->slider = slider;
    bar->genieIcon = genie;
    bar->yellowWaveRangePrefab = &WaveRange("BarWaveYellow", palette::SKY_WAVE_YELLOW);
    bar->redWaveRangePrefab = &WaveRange("BarWaveRed", palette::SKY_WAVE_RED);
    bar->purpleWaveRangePrefab = &WaveRange("BarWavePurple", palette::SKY_WAVE_PURPLE);
    bar->vaseDropIndicatorPrefab = &Template::Register("BarVaseDrop", BuildVaseDropMarker);
    bar->returnIndicatorPrefab = &Template::Register("BarReturnPoint", BuildReturnMarker);
    bar->returnIndicatorSnd = "sfx_ui_bar_return";
    bar->vaseDropIndicatorSnd = "sfx_ui_bar_vase";
    // The genie drops to the bottom at once when a level is completed.
    bar->genieIconTtoBTime = 0;

    auto* pool = root->gameObject()->AddComponent<UnlocksPool>();
    pool->indicatorPrefab = &Template::Register("BarUnlockGem", BuildUnlockMarker);
}

// The HUD's next-unlock part: its caption, the gem of the next unlock and the floors left to it.
void BuildNextUnlock(GeneralUI& hud) {
    if (hud.nextUnlock.root == nullptr) return;
    auto* part = hud.nextUnlock.root->GetComponent<RectTransform>();
    if (part == nullptr) return;
    part->SetSizeDelta({210, 40});
    part->SetAnchoredPosition({-115, -108});
    if (Transform* caption = part->transform()->Find("Text")) {
        if (auto* rect = caption->GetComponent<RectTransform>()) {
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({0.6f, 1});
        }
    }
    RectTransform* gem = UiNode("Gem", part, {0.68f, 0.5f}, {24, 24});
    auto* display = part->gameObject()->AddComponent<NextUnlockUI>();
    display->animator = GemIcon(gem);
    display->controllers = GemControllers();
    RectTransform* count = UiNode("Floors", part, {0.86f, 0.5f}, {56, 36});
    auto* label = count->gameObject()->AddComponent<Text>();
    label->SetText("0");
    label->SetFontSize(22);
    label->SetColor(Color::FromRgb(0xFFF4D6));
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    display->label = label;
}

} // namespace

void BuildUnlockGem(UnlockManager& manager) {
    GameObject* go = GameObject::Create("UnlockGem");
    go->transform()->SetParent(manager.transform(), false);
    go->AddComponent<UnlockGem>();
}

void BuildUnlocksInterface(GeneralUI& hud) {
    // The bar's slides and the genie icon's moves are interpolations, ticked by the scene's
    // controller.
    BuildBar(hud);
    BuildNextUnlock(hud);
}
