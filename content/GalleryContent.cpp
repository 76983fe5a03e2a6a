/*
 * Defines two interface templates: the avatar disc in the world, and the window shown over it. The
 * window's builder fetches the disc template and the stats screen template and stores their
 * addresses in the screen component. Touches land on an invisible image across the window, whose
 * handler is given to the same component, while captions and numbers let them pass. The texts are
 * set as keys such as GALLERY_TITLE, and the window's root carries a Localize.
 */
#include "content/GalleryContent.h"

#include <array>
#include <utility>

#include "avatars/AvatarDisc.h"
#include "avatars/AvatarDiscEventSystemHandler.h"
#include "avatars/AvatarGalleryScreen.h"
#include "content/AvatarStatsContent.h"
#include "content/SceneParts.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Localize.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Node;
using scene_parts::Place;
using scene_parts::Stretch;

constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color CARD = Color::FromRgb(0x263238, 0.85f);

// With the 540-wide view a full swipe gives 540 x 0.012 = 6.48, slightly more than 2 pi, hence
// about one turn. The scale curve falls from 1.3 at the front to 0 at the back. Changing the
// radius or the front scale affects how clear the neighbours stand, so adjust them together.
void BuildGallery(GameObject& root) {
    auto* disc = root.AddComponent<AvatarDisc>();
    disc->elementsTransform = Child(root, "Elements")->transform();
    // Wide enough that the front avatar's neighbours stand clear of it on the 540-wide view.
    disc->radius = 2.0f;
    // A swipe across the whole window turns the disc about once.
    disc->scrollParams.scrollFactor = 0.012f;
    disc->scrollParams.drag = 1.5f;
    disc->scrollParams.snapFactor = 4;
    disc->scrollParams.maxSnapVelocity = 2;
    // The back of the disc shrinks to nothing, so the view stays readable with 16 avatars.
    disc->scaleCurve = AnimationCurve::EaseInOut(0, 1.3f, 1, 0);
    disc->rarityTagTarget = Child(root, "RarityTagTarget", {0, -1.47f, 0})->transform();
}

// Makes a text that ignores touches, so a swipe that starts on a label still turns the disc.
// Position and size are left to the caller.
Text* Label(const Component* parent, const char* name, const char* text, int size,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* label = Node(name, parent)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(CREAM);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

// The touch surface is created before the interface elements, so these are drawn over it.
void BuildGalleryScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    auto* screen = root.AddComponent<AvatarGalleryScreen>();
    screen->enterDuration = 0.3f;
    screen->exitDuration = 0.3f;
    screen->requiredButtons.back = true;
    screen->requiredButtons.currency = true;
    // Below the collection tab, so the tab's own button is out of view.
    screen->cameraPosition = {2, -1};
    screen->avatarGalleryTemplate = &AvatarGalleryTemplate();
    screen->avatarStatsScreenTemplate = &AvatarStatsScreenTemplate();

    // The whole window turns the disc; it draws nothing.
    RectTransform* surface = Stretch(Node("DiscTouch", root.transform()));
    auto* touch = surface->gameObject()->AddComponent<Image>();
    // Transparent, but still a raycast target: pointer events need a graphic to hit, so removing
    // this image would leave the disc without touches.
    touch->SetColor(Color::clear());
    screen->discEventHandler = touch;
    screen->diskEvent = surface->gameObject()->AddComponent<AvatarDiscEventSystemHandler>();

    RectTransform* ui = Stretch(Node("UIElements", root.transform()));
    screen->uiElementsCG = ui->gameObject()->AddComponent<CanvasGroup>();
    // Covers the title, the hint and the record card as a group, on top of the setting on the
    // single graphics.
    screen->uiElementsCG->SetBlocksRaycasts(false);
    Place(Label(ui, "Title", "GALLERY_TITLE", 44)->rectTransform(), {0.5f, 1}, {0, -150},
          {500, 60});
    Place(Label(ui, "Hint", "GALLERY_HINT", 22)->rectTransform(), {0.5f, 0}, {0, 330}, {500, 40});
    // The record: four captions and their numbers in a card at the foot of the window.
    RectTransform* card = Node("Record", ui, {0.5f, 0}, {0, 200}, {500, 200});
    auto* back = card->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.cornerRadius = 14;
    back->SetSprite(sprite);
    back->SetColor(CARD);
    back->SetRaycastTarget(false);
    // Pairs a caption key with the address of the screen field that will hold its number, so a new
    // row needs a field, an entry here and room in the card.
    const std::array<std::pair<const char*, Ref<Text>*>, 4> rows{{
        {"GALLERY_HEIGHT", &screen->towerHeight},
        {"GALLERY_UNLOCKED", &screen->charsUnlocked},
        {"GALLERY_BEST", &screen->bestScore},
        {"GALLERY_COMBO", &screen->maxCombo},
    }};
    // The rows stand at 72, 24, -24 and -72. With a height of 40 the outer ones reach 92, inside
    // the card's half height of 100; a fifth row would not fit.
    float y = 72;
    for (const auto& [caption, value] : rows) {
        Place(Label(card, caption, caption, 24, TextAnchor::MiddleLeft)->rectTransform(),
              {0.5f, 0.5f}, {-60, y}, {320, 40});
        // Captions cover x -220 to 100 and numbers 90 to 230. The boxes overlap by 10, but the
        // texts are aligned to opposite edges, so just a very long caption or number would
        // collide.
        Text* number = Label(card, "Value", "", 28, TextAnchor::MiddleRight);
        Place(number->rectTransform(), {0.5f, 0.5f}, {160, y}, {140, 40});
        *value = number;
        y -= 48;
    }
}

} // namespace

const Template& AvatarGalleryTemplate() { return scene_parts::Once("AvatarGallery", BuildGallery); }

const Template& AvatarGalleryScreenTemplate() {
    return scene_parts::Once("AvatarGalleryScreen", BuildGalleryScreen);
}
