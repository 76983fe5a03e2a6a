#include "content/MenuContent.h"

#include "content/ScreenTemplates.h"

#include "core/ContinueReferences.h"
#include "core/HideOrShowOnPlayState.h"
#include "economy/DailyGiftController.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "ui/Localize.h"
#include "ui/MainTitle.h"

using namespace engine;

namespace {

// Where the title rests: under the interface's top bar, leaving room between it and the crew for
// the genie's ready button.
constexpr Vector3 TITLE_PLACE{0, 3.25f, 0};
constexpr Color BANNER = Color::FromRgb(0xF2A541);
constexpr Color BANNER_EDGE = Color::FromRgb(0x8E4A1C);
constexpr Color TITLE_TEXT = Color::FromRgb(0xFFF8E7);
// Over the tower and the genie, under the interface.
constexpr int TITLE_ORDER = 40;

SpriteRenderer* Banner(GameObject& root, const char* name, Vector2 size, Color color, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root.transform(), false);
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetShape(SpriteShape::RoundedRectangle);
    sprite->SetSize(size);
    sprite->SetColor(color);
    sprite->SetSortingLayerName("Action");
    sprite->SetSortingOrder(order);
    return sprite;
}

void BuildTitle(GameObject& root) {
    Banner(root, "Edge", {3.7f, 0.9f}, BANNER_EDGE, TITLE_ORDER);
    Banner(root, "Banner", {3.54f, 0.74f}, BANNER, TITLE_ORDER + 1);
    GameObject* name = GameObject::Create("Name");
    name->transform()->SetParent(root.transform(), false);
    name->transform()->SetLocalPosition({0, 0, -0.01f});
    auto* text = name->AddComponent<TextRenderer>();
    text->SetText("GAME_TITLE");
    text->SetColor(TITLE_TEXT);
    text->SetCharacterSize(0.5f);
    text->SetSortingLayerName("Action");
    text->SetSortingOrder(TITLE_ORDER + 2);
    root.AddComponent<Localize>();
    root.AddComponent<MainTitle>();
    // A run started from the genie's ready button opens no jar, so the logo would stay over the
    // play; it goes once the player has left the genie to play.
    root.AddComponent<HideOrShowOnPlayState>()->mode = HideOrShowOnPlayState::HideOrShow::Hide;
}

} // namespace

void BuildMenuTitle(ContinueReferences& menu, Transform* menuView) {
    menu.transform()->SetParent(menuView, false);
    menu.transform()->SetLocalPosition(Vector3::zero());
    GameObject* place = GameObject::Create("TitlePlace");
    place->transform()->SetParent(menu.transform(), false);
    place->transform()->SetLocalPosition(TITLE_PLACE);
    menu.titleReference = place->transform();
    menu.title = &Template::Register("MainTitle", BuildTitle);
}

DailyGiftController* BuildDailyGift(Transform* parent) {
    GameObject* go = GameObject::Create("DailyGiftController");
    go->transform()->SetParent(parent, false);
    auto* gift = go->AddComponent<DailyGiftController>();
    gift->screenPrefab = RegisterDailyGiftScreen();
    return gift;
}
