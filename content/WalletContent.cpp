#include "content/WalletContent.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "content/CurrencyPalette.h"
#include "content/SceneParts.h"
#include "core/AutoDestroy.h"
#include "economy/CoinGiver.h"
#include "economy/CoinUI.h"
#include "economy/CoinsPivot.h"
#include "economy/CurrencyLabel.h"
#include "economy/CurrencyUI.h"
#include "economy/GemUpdater.h"
#include "economy/GetCoins.h"
#include "economy/UiCurrencyItem.h"
#include "economy/UiCurrencyItemsController.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/GeneralUI.h"
#include "ui/Localize.h"
#include "ui/Tween.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

// A spray's number of items by the amount bought: the gem packs start at 100 and the coin pack
// gives 1000, so every pack flies a full handful and the bigger ones more.
const std::vector<UiCurrencyItemsController::CurrencyWave> WAVES{{1, 4}, {100, 7}, {1000, 12}};
// Seconds an item takes to reach its counter.
constexpr float ITEM_FLY_TIME = 0.8f;
// Seconds a jar's prize label stands there, then fades away: gone within the second before the
// jar's next amount rises to the same place (a prize jar spits its gems a second after its coins).
constexpr float CURRENCY_LABEL_HOLD = 0.5f;
constexpr float CURRENCY_LABEL_FADE = 0.35f;
// A storage jar's word, alone over its jar, stays longer.
constexpr float STORED_LABEL_HOLD = 1.6f;
constexpr float STORED_LABEL_FADE = 0.5f;

Sprite CoinSprite() {
    Sprite sprite;
    sprite.shape = SpriteShape::Ellipse;
    return sprite;
}

Sprite GemSprite() {
    Sprite sprite;
    sprite.shape = SpriteShape::Polygon;
    sprite.polygon = {{0.5f, 0}, {1, 0.55f}, {0.5f, 1}, {0, 0.55f}};
    return sprite;
}

RectTransform* UiNode(const char* name, Transform* parent, Vector2 size) {
    RectTransform* rect = scene_parts::Node(name, parent);
    rect->SetSizeDelta(size);
    return rect;
}

Image* Icon(const char* name, Transform* parent, bool coin, float size) {
    auto* image = UiNode(name, parent, {size, size})->gameObject()->AddComponent<Image>();
    image->SetSprite(coin ? CoinSprite() : GemSprite());
    image->SetColor(coin ? palette::COIN : palette::GEM);
    image->SetRaycastTarget(false);
    return image;
}

std::shared_ptr<const AnimatorController> CounterAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "CurrencyCounter",
         .parameters = {{.name = "Flash", .type = AnimatorParameterType::Trigger}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Idle", .loop = true}, {.name = "Flash", .length = 0.3f}},
                     .transitions = {
                         {.from = "Idle", .to = "Flash", .conditions = {{.parameter = "Flash"}}},
                         {.from = "Flash", .to = "Idle", .hasExitTime = true}}}}});
    return controller;
}

// The counter of one currency on the HUD's currency part: its label and its icon, where flying
// currency lands.
template <class T>
T* MakeCounter(Transform* part, const char* label, const char* icon) {
    Transform* labelTransform = part != nullptr ? part->Find(label) : nullptr;
    Transform* iconTransform = part != nullptr ? part->Find(icon) : nullptr;
    if (labelTransform == nullptr) return nullptr;
    auto* text = labelTransform->GetComponent<Text>();
    if (text != nullptr) text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    labelTransform->gameObject()->AddComponent<Animator>()->SetRuntimeAnimatorController(
        CounterAnimator());
    auto* counter = labelTransform->gameObject()->AddComponent<T>();
    counter->coinsText = text;
    counter->finalCoinsPos = iconTransform != nullptr ? iconTransform : labelTransform;
    return counter;
}

// A pooled pop of one coin or gem: it jumps up a little, fades and goes back to the pool.
void BuildCurrencyPop(GameObject& root, bool coin) {
    auto* sprite = root.AddComponent<SpriteRenderer>();
    if (coin) {
        sprite->SetShape(SpriteShape::Ellipse);
        sprite->SetSize({0.3f, 0.3f});
        sprite->SetColor(palette::COIN);
    } else {
        sprite->SetShape(SpriteShape::Polygon);
        sprite->SetPolygon({{0, -0.18f}, {0.15f, 0.02f}, {0, 0.18f}, {-0.15f, 0.02f}});
        sprite->SetColor(palette::GEM);
    }
    sprite->SetSortingOrder(40);
    auto* rise = root.AddComponent<TweenPos>();
    rise->SelectedCord = TweenPos::Cord::Y;
    rise->distance = 0.6f;
    rise->duration = 0.45f;
    rise->curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    rise->playOnStart = true;
    auto* fade = root.AddComponent<TweenSpriteRendAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->delay = 0.2f;
    fade->duration = 0.25f;
    fade->playOnStart = true;
    root.AddComponent<AutoDestroy>()->time = 0.5f;
}

void BuildBurst(GameObject& root, const Template* pop) {
    root.AddComponent<GetCoins>()->coinFX = pop;
}

// The coin that flies round the reward label to the counter when build time turns into coins.
void BuildFlyingCoin(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({30, 30});
    auto* image = root.AddComponent<Image>();
    image->SetSprite(CoinSprite());
    image->SetColor(palette::COIN);
    image->SetRaycastTarget(false);
    root.AddComponent<CoinUI>();
}

void BuildCurrencyItem(GameObject& root, bool coin) {
    RectTransform::Require(&root)->SetSizeDelta({30, 30});
    auto* image = root.AddComponent<Image>();
    image->SetSprite(coin ? CoinSprite() : GemSprite());
    image->SetColor(coin ? palette::COIN : palette::GEM);
    image->SetRaycastTarget(false);
    // The item first, so that it sets its flight up before the tween starts itself.
    auto* item = root.AddComponent<UiCurrencyItem>();
    item->type = coin ? CurrencyUI::CurrencyType::coins : CurrencyUI::CurrencyType::gems;
    item->flyTime = ITEM_FLY_TIME;
    item->onDestroySfxEvent = coin ? UiCurrencyItem::UI_COIN_SUM : UiCurrencyItem::UI_PLUTONIUM_SUM;
    auto* flight = root.AddComponent<TweenWorldPosition>();
    flight->duration = ITEM_FLY_TIME;
    flight->curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    flight->ignoreTimeScale = true;
    item->mainTweenWorld = flight;
}

void BuildCurrencyItems(GameObject& root, const Template* item) {
    RectTransform::Require(&root)->SetSizeDelta({10, 10});
    auto* controller = root.AddComponent<UiCurrencyItemsController>();
    controller->uiCurrencyItemPrefab = item;
    controller->waves = WAVES;
    RectTransform* textRect = UiNode("Amount", root.transform(), {240, 50});
    textRect->SetAnchoredPosition({0, 60});
    auto* text = textRect->gameObject()->AddComponent<Text>();
    text->SetFontSize(36);
    text->SetColor(palette::CURRENCY_TEXT);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    auto* fade = textRect->gameObject()->AddComponent<TweenUIGraphicAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->delay = 0.8f;
    fade->duration = 0.6f;
    fade->ignoreTimeScale = true;
    textRect->gameObject()->SetActive(false);
    controller->currencyText = text;
}

// A label made once on the canvas that follows nothing: it stands a moment, fades and goes, else
// it would stay there as the camera moves on. The hold is in the curve, since these labels are
// not pooled and a tween's delay starts only from the pool.
void FadeAndGo(GameObject& root, std::initializer_list<Graphic*> graphics, float hold,
               float fading) {
    const float life = hold + fading;
    const float slope = life / fading;
    for (Graphic* graphic : graphics) {
        auto* fade = graphic->gameObject()->AddComponent<TweenUIGraphicAlpha>();
        fade->from = 1;
        fade->to = 0;
        fade->duration = life;
        fade->curve = AnimationCurve{{0, 0, 0, 0}, {hold / life, 0, 0, slope}, {1, 1, slope, 0}};
        fade->playOnStart = true;
    }
    root.AddComponent<AutoDestroy>()->time = life;
}

void BuildCurrencyLabel(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({120, 44});
    auto* label = root.AddComponent<CurrencyLabel>();
    label->coinsSprite = CoinSprite();
    label->gemsSprite = GemSprite();
    label->coinsColor = palette::COIN;
    label->gemsColor = palette::GEM;
    Image* icon = Icon("Icon", root.transform(), true, 36);
    icon->rectTransform()->SetAnchoredPosition({-34, 0});
    label->currencyImage = icon;
    RectTransform* textRect = UiNode("Quantity", root.transform(), {80, 44});
    textRect->SetAnchoredPosition({22, 0});
    auto* text = textRect->gameObject()->AddComponent<Text>();
    text->SetFontSize(30);
    text->SetColor(palette::CURRENCY_TEXT);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    label->quantityText = text;
    FadeAndGo(root, {icon, text}, CURRENCY_LABEL_HOLD, CURRENCY_LABEL_FADE);
}

// The word a storage jar shows as it closes on what it took in.
void BuildStoredLabel(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({240, 44});
    auto* text = root.AddComponent<Text>();
    text->SetText("STORED_LABEL");
    text->SetFontSize(30);
    text->SetColor(palette::CURRENCY_TEXT);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    root.AddComponent<Localize>();
    FadeAndGo(root, {text}, STORED_LABEL_HOLD, STORED_LABEL_FADE);
}

} // namespace

void BuildWalletInterface(UIWidgetMaker& maker, GeneralUI& hud) {
    Transform* part = hud.currency.root != nullptr ? hud.currency.root->transform() : nullptr;
    hud.coinsUI = MakeCounter<CoinsUI>(part, "Coins", "Coin");
    hud.gemsUI = MakeCounter<GemsUI>(part, "Gems", "Gem");
    if (hud.gemsUI != nullptr) hud.gemsUI->gameObject()->AddComponent<GemUpdater>();
    if (Transform* gem = part != nullptr ? part->Find("Gem") : nullptr) {
        if (auto* image = gem->GetComponent<Image>()) image->SetSprite(GemSprite());
    }

    RectTransform* pivot = UiNode("CoinsPivot", hud.transform(), {0, 0});
    auto* coinsPivot = pivot->gameObject()->AddComponent<CoinsPivot>();
    coinsPivot->enterPoint = UiNode("Enter", pivot->transform(), {0, 0})->transform();
    coinsPivot->exitPoint = UiNode("Exit", pivot->transform(), {0, 0})->transform();

    using Order = UIWidgetMaker::Order;
    const Template* coinItem =
        &Template::Register("UiCoinItem", [](GameObject& root) { BuildCurrencyItem(root, true); });
    const Template* gemItem =
        &Template::Register("UiGemItem", [](GameObject& root) { BuildCurrencyItem(root, false); });
    maker.coinsItems = {
        &Template::Register("CoinsItems",
                            [coinItem](GameObject& root) { BuildCurrencyItems(root, coinItem); }),
        Order::Last};
    maker.gemsItems = {
        &Template::Register("GemsItems",
                            [gemItem](GameObject& root) { BuildCurrencyItems(root, gemItem); }),
        Order::Last};
    maker.currencyLabel = {&Template::Register("CurrencyLabel", BuildCurrencyLabel), Order::Last};
    maker.storedLabel = {&Template::Register("StoredLabel", BuildStoredLabel), Order::Last};
}

void BuildWallet() {
    auto* wallet = GameObject::Create("CoinGiver")->AddComponent<CoinGiver>();
    const Template* coinPop =
        &Template::Register("CoinPop", [](GameObject& root) { BuildCurrencyPop(root, true); });
    const Template* gemPop =
        &Template::Register("GemPop", [](GameObject& root) { BuildCurrencyPop(root, false); });
    wallet->getCoinsPrefab =
        &Template::Register("GetCoins", [coinPop](GameObject& root) { BuildBurst(root, coinPop); });
    wallet->getGemsPrefab =
        &Template::Register("GetGems", [gemPop](GameObject& root) { BuildBurst(root, gemPop); });
    wallet->coinUiPrefab = &Template::Register("CoinUI", BuildFlyingCoin);
    // coinsUiTimeOrigin is the build-time bar, set where the bar is made.
    if (auto* counter = FindObjectOfType<CoinsUI>(true))
        wallet->coinsUiEnd = counter->finalCoinsPos;
}
