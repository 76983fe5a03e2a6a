/*
 * Lays out a modal panel in code and connects it to the ResolveConflictScreen on the same root.
 * Two small tables drive the work: one gives the compared figures, whose labels are stored into
 * the screen's fields, and the other gives the buttons, each bound to one of the screen's resolve
 * methods. Fixed texts go through the caption helper, which records label and key for the later
 * lookup. The figures get no text here, so the screen has to fill them before they mean anything.
 */
#include "content/CloudConflictScreen.h"

#include <string>

#include "content/SceneParts.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/ResolveConflictScreen.h"

using namespace engine;

namespace {

using scene_parts::Node;

// The interface palette's panel, text and button colours.
constexpr Color INK = Color::FromRgb(0x2B2B3A);
constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color PANEL = Color::FromRgb(0x2B4C7E);
constexpr Color BUTTON = Color::FromRgb(0xF2A541);
constexpr Color BUTTON_DARK = Color::FromRgb(0x6C8EBF);
constexpr Color DIM = Color::FromRgb(0x000000, 0.55f);

constexpr float PANEL_WIDTH = 500;
constexpr float PANEL_HEIGHT = 700;
// Half the 190 width of the column labels, so the left one spans -190 to 0 and the right one 0 to
// 190: they meet in the middle without overlapping.
constexpr float COLUMN_X = 95; // the two sides' distance from the panel's middle
constexpr float ROW_HEIGHT = 56;

// Unlike the labels, a box keeps its default raycast setting, since the answer buttons are made
// from it.
Image* Box(const Component* parent, const char* name, Color color, Vector2 anchor, Vector2 position,
           Vector2 size) {
    auto* image = Node(name, parent, anchor, position, size)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.cornerRadius = 14;
    image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

// Anchored to the parent's top middle, so positions count downwards as negative y. It takes no
// raycasts, which lets a press on a button's caption reach the button.
Text* Label(const Component* parent, const char* name, int size, Vector2 position, Vector2 extent,
            Color color = CREAM) {
    auto* label =
        Node(name, parent, {0.5f, 1}, position, extent)->gameObject()->AddComponent<Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

} // namespace

void BuildCloudConflictScreen(GameObject& root) {
    RectTransform* rootRect = RectTransform::Require(&root);
    // Anchors in opposite corners with no extra size make the root fill its parent at any
    // resolution.
    rootRect->SetAnchorMin({0, 0});
    rootRect->SetAnchorMax({1, 1});
    rootRect->SetSizeDelta({0, 0});
    auto* screen = root.AddComponent<ResolveConflictScreen>();
    // Records the label with its key and shows the bare key until the screen replaces it. A fixed
    // text added without this would never be translated.
    auto caption = [screen](Text* label, const char* key) {
        screen->captions.emplace_back(label, key);
        label->SetText(key);
    };

    // Full-screen and raycast-catching, so nothing behind it takes a touch.
    Image* dim = root.AddComponent<Image>();
    dim->SetColor(DIM);

    Image* panel = Box(rootRect, "Panel", PANEL, {0.5f, 0.5f}, {0, 0}, {PANEL_WIDTH, PANEL_HEIGHT});
    caption(Label(panel, "Title", 34, {0, -50}, {460, 60}), "CLOUD_CONFLICT_TITLE");
    caption(Label(panel, "Question", 22, {0, -100}, {460, 40}), "CLOUD_CONFLICT_QUESTION");
    caption(Label(panel, "LocalTitle", 26, {-COLUMN_X, -150}, {190, 40}, BUTTON),
            "CLOUD_CONFLICT_LOCAL");
    caption(Label(panel, "CloudTitle", 26, {COLUMN_X, -150}, {190, 40}, BUTTON),
            "CLOUD_CONFLICT_CLOUD");

    // The pointers lead to the screen's own fields, so the loop can store the labels it makes
    // straight into them.
    struct Row {
        const char* name;
        const char* key;
        Ref<Text>* local;
        Ref<Text>* remote;
    };
    const Row rows[] = {
        {"Playtime", "CLOUD_CONFLICT_PLAYTIME", &screen->localPlaytime, &screen->remotePlaytime},
        {"Gems", "CLOUD_CONFLICT_GEMS", &screen->localGems, &screen->remoteGems},
        {"Coins", "CLOUD_CONFLICT_COINS", &screen->localCoins, &screen->remoteCoins},
        {"Characters", "CLOUD_CONFLICT_CHARACTERS", &screen->localUnlockedCharacters,
         &screen->remoteUnlockedCharacters},
    };
    // Rows step down by 68: captions at -200, -268, -336 and -404, with figures 24 lower. The last
    // figures end at -444, and the first button's top is at -(700 - 228) = -472, so a fifth row
    // would run into the buttons.
    float y = -200;
    for (const Row& row : rows) {
        caption(Label(panel, row.name, 18, {0, y}, {200, 24}, BUTTON_DARK), row.key);
        *row.local = Label(panel, "Local", 26, {-COLUMN_X, y - 24}, {190, 32});
        *row.remote = Label(panel, "Cloud", 26, {COLUMN_X, y - 24}, {190, 32});
        y -= ROW_HEIGHT + 12;
    }

    // The answer is a member function pointer, bound to this screen when the button is made.
    struct Choice {
        const char* name;
        const char* key;
        void (ResolveConflictScreen::*answer)();
        Color color;
    };
    const Choice choices[] = {
        {"UseCloud", "CLOUD_CONFLICT_USE_CLOUD", &ResolveConflictScreen::ResolveCloud, BUTTON},
        {"KeepLocal", "CLOUD_CONFLICT_USE_LOCAL", &ResolveConflictScreen::ResolveLocal, BUTTON},
        {"KeepLocalCloudOff", "CLOUD_CONFLICT_DISABLE",
         &ResolveConflictScreen::ResolveLocalDisableRemote, BUTTON_DARK},
    };
    // Measured from the panel's bottom edge: 200, 132 and 64. At 56 high the buttons are 12 apart,
    // and the lowest ends 36 above the edge.
    float buttonY = 200;
    for (const Choice& choice : choices) {
        Image* image = Box(panel, choice.name, choice.color, {0.5f, 0}, {0, buttonY}, {420, 56});
        auto* button = image->gameObject()->AddComponent<Button>();
        button->onClick.Add(screen, choice.answer);
        // Labels hang from the top edge, so -28, half the button's height of 56, centres the
        // caption.
        Text* text = Label(image, "Caption", 22, {0, -28}, {410, 50}, INK);
        caption(text, choice.key);
        buttonY -= 68;
    }
}
