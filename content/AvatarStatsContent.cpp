#include "content/AvatarStatsContent.h"

#include <array>
#include <string>
#include <vector>

#include "avatars/AvatarStatsScreen.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/RarityTag.h"
#include "content/AvatarPalette.h"
#include "content/CloudPalette.h"
#include "content/Palette.h"
#include "content/SceneParts.h"
#include "core/FollowIngameObject.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Node;
using scene_parts::Stretch;

constexpr Color CARD = Color::FromRgb(0x263238, 0.92f);
constexpr Color INK = Color::FromRgb(0xFFF4D6);
constexpr Color SOFT_INK = Color::FromRgb(0xFFF4D6, 0.75f);
// One star of a rating bar: the bar is this many units per star, its own height.
constexpr float STAR = 26;
constexpr float ROW_TOP = -128;
constexpr float ROW_STEP = 38;

const std::vector<Vector2> STAR_OUTLINE{
    {0.5f, 1.0f},  {0.62f, 0.65f}, {0.98f, 0.65f}, {0.69f, 0.43f}, {0.8f, 0.08f},
    {0.5f, 0.29f}, {0.2f, 0.08f},  {0.31f, 0.43f}, {0.02f, 0.65f}, {0.38f, 0.65f}};

std::string Text(const char* key) {
    auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->GetString(key) : key;
}

Image* Paint(RectTransform* rect, Color color, Sprite sprite, bool takesTaps = false) {
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(takesTaps);
    return image;
}

Sprite Shape(SpriteShape shape, std::vector<Vector2> polygon = {}, Vector2 size = {}) {
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = 18;
    sprite.polygon = std::move(polygon);
    sprite.size = size;
    return sprite;
}

engine::Text* Label(RectTransform* rect, const std::string& text, int size, Color color,
                    TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* label = rect->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

// The gem of each rarity band grows a facet more: a diamond, a wide diamond, a hexagon, an
// octagon.
std::array<Sprite, AvatarStatsUI::BANDS> GemSprites() {
    return {
        Shape(SpriteShape::Polygon, {{0.5f, 0}, {0.85f, 0.5f}, {0.5f, 1}, {0.15f, 0.5f}}),
        Shape(SpriteShape::Polygon, {{0.5f, 0}, {1, 0.55f}, {0.75f, 1}, {0.25f, 1}, {0, 0.55f}}),
        Shape(SpriteShape::Polygon,
              {{0.25f, 0}, {0.75f, 0}, {1, 0.5f}, {0.75f, 1}, {0.25f, 1}, {0, 0.5f}}),
        Shape(SpriteShape::Polygon, {{0.3f, 0},
                                     {0.7f, 0},
                                     {1, 0.3f},
                                     {1, 0.7f},
                                     {0.7f, 1},
                                     {0.3f, 1},
                                     {0, 0.7f},
                                     {0, 0.3f}}),
    };
}

// A caption on the left and a bar of stars after it; the panel sets the bar's width.
Image* StarRow(RectTransform* card, int row, const char* key) {
    const float y = ROW_TOP - ROW_STEP * static_cast<float>(row);
    Label(Node("Caption", card, {0, 1}, {120, y}, {200, STAR + 4}), Text(key), 20, SOFT_INK,
          TextAnchor::MiddleLeft);
    RectTransform* bar = Node("Stars", card, {0, 1}, {230, y}, {STAR * 3, STAR});
    bar->SetPivot({0, 0.5f});
    Image* stars = Paint(bar, INK, Shape(SpriteShape::Polygon, STAR_OUTLINE, {STAR, STAR}));
    stars->SetType(Image::Type::Tiled);
    return stars;
}

void BuildStatsPanel(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* stats = root.AddComponent<AvatarStatsUI>();
    engine::Ref<AvatarStatsUI> panel(stats);
    for (int band = 0; band < AvatarStatsUI::BANDS; ++band)
        stats->rarityColorSprites[static_cast<size_t>(band)] =
            palette::RARITY[static_cast<size_t>(band + 1)];
    stats->rarityGemsSprites = GemSprites();

    // A tap anywhere asks to close; only a panel opened with exit anywhere listens to it.
    RectTransform* anywhere =
        Stretch(Node("TapAnywhere", root.transform(), {0, 0}, {0, 0}, {0, 0}));
    Paint(anywhere, Color::clear(), Shape(SpriteShape::Rectangle), true);
    anywhere->gameObject()->AddComponent<Button>()->onClick.AddListener(
        [panel] {
            if (panel != nullptr) panel->Exit(false);
        },
        stats);

    // The card stands in the lower half, below the avatar it describes.
    RectTransform* card = Node("Card", root.transform(), {0.5f, 0.3f}, {0, 0}, {460, 420});
    // Taps on the card go through to the area behind it.
    Paint(card, CARD, Shape(SpriteShape::RoundedRectangle));

    RectTransform* gem = Node("Gem", card, {0, 1}, {46, -46}, {44, 44});
    stats->gemSpriteRenderer = Paint(gem, palette::UNLOCK_GEM, GemSprites()[0]);
    stats->avNameLabel = Label(Node("Name", card, {0.5f, 1}, {0, -40}, {300, 44}), "", 34, INK);
    stats->avRarityLabel =
        Label(Node("Rarity", card, {0.5f, 1}, {0, -78}, {300, 28}), "", 22, SOFT_INK);

    stats->buildSpeedStars = StarRow(card, 0, "STATS_BUILD_SPEED");
    stats->damageStars = StarRow(card, 1, "STATS_DAMAGE");
    stats->respawnTimeStars = StarRow(card, 2, "STATS_RESPAWN");
    stats->staminaStars = StarRow(card, 3, "STATS_STAMINA");

    const float foundY = ROW_TOP - ROW_STEP * 4;
    Label(Node("FoundAtCaption", card, {0, 1}, {120, foundY}, {200, 30}), Text("STATS_FOUND_AT"),
          20, SOFT_INK, TextAnchor::MiddleLeft);
    RectTransform* found = Node("FoundAt", card, {0, 1}, {230, foundY}, {160, 30});
    found->SetPivot({0, 0.5f});
    stats->foundAtLabel = Label(found, "", 24, INK, TextAnchor::MiddleLeft);

    stats->avDescriptionLabel = Label(Node("Description", card, {0.5f, 0}, {0, 52}, {410, 76}), "",
                                      19, INK, TextAnchor::UpperCenter);

    RectTransform* close = Node("Close", card, {1, 1}, {-30, -30}, {40, 40});
    Paint(close, palette::NEW_TAG, Shape(SpriteShape::Ellipse), true);
    Label(Stretch(Node("X", close, {0, 0}, {0, 0}, {0, 0})), "X", 22, INK);
    close->gameObject()->AddComponent<Button>()->onClick.AddListener(
        [panel] {
            if (panel != nullptr) panel->Exit(true);
        },
        stats);
}

// One root per rarity, each a coloured tag with the rarity's name.
void BuildRarityLabel(GameObject& root) {
    // The factory shrinks the root to its anchor point; the tags keep their own size about it.
    RectTransform::Require(&root);
    root.AddComponent<FollowIngameObject>();
    auto* tag = root.AddComponent<RarityTag>();
    constexpr std::array<const char*, 5> NAMES{"Basic", "Common", "Rare", "Epic", "Legendary"};
    for (size_t i = 0; i < NAMES.size(); ++i) {
        RectTransform* part = Node(NAMES[i], root.transform(), {0.5f, 0.5f}, {0, 0}, {150, 34});
        Paint(part, palette::RARITY[i], Shape(SpriteShape::RoundedRectangle));
        Label(Stretch(Node("Text", part, {0, 0}, {0, 0}, {0, 0})), NAMES[i], 20, INK);
        tag->raritiesRoots.emplace_back(part->gameObject());
    }
}

void BuildStatsScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    auto* screen = root.AddComponent<AvatarStatsScreen>();
    root.AddComponent<CanvasGroup>();
    // A short entry, so the avatar's cloud comes up almost at once.
    screen->enterDuration = 0.3f;
    screen->exitDuration = 0.3f;
    // Closed by its panel only: the cloud must leave before the page goes.
    screen->requiredButtons.currency = true;
    // The avatar stands above the panel's card.
    screen->avatarPosition =
        Node("AvatarPosition", root.transform(), {0.5f, 0.72f}, {0, 0}, {10, 10});
}

} // namespace

void BuildAvatarStatsInterface(UIWidgetMaker& maker) {
    maker.avatarStatsUI = {&Template::Register("AvatarStatsPanel", BuildStatsPanel),
                           UIWidgetMaker::Order::Last};
    maker.rarityLabel = {&Template::Register("RarityLabel", BuildRarityLabel),
                         UIWidgetMaker::Order::Last};
}

const Template& AvatarStatsScreenTemplate() {
    static const Template& t = Template::Register("AvatarStatsScreen", BuildStatsScreen);
    return t;
}
