/*
 * Builds the jars, the tags shown with them and the shelf that carries them, as builder functions
 * registered by name as templates. BuildJarShelfGenie registers every jar kind and the puff,
 * stores the template pointers in the file-wide shelfTemplates, and then registers the menu genie.
 * AddJarShelf copies those pointers into a new shelf, so it has to run after that registration.
 * The jar kinds share BuildJar for body, tap area, movement and animation, and add their own parts
 * afterwards. BuildJarInterface stands apart and fills in the widget maker's tag entries.
 */
#include "content/JarContent.h"

#include <memory>
#include <string>

#include "content/CurrencyPalette.h"
#include "content/JarPalette.h"
#include "content/PickerContent.h"
#include "content/RewardContent.h"
#include "content/SceneParts.h"
#include "core/FollowIngameObject.h"
#include "core/HideOrShowOnStoreVaseOpened.h"
#include "core/SmoothFollow.h"
#include "core/TimeAutoKill.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/GhostVase.h"
#include "economy/HeightVase.h"
#include "economy/RewardVase.h"
#include "economy/StoreVase.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "economy/WatchAdVase.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/RemoteGameDesign.h"
#include "ui/HideWhileMoving.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Shape;

// Jars are drawn over the tower and under the avatars' clouds.
constexpr int JAR_ORDER = 40;
// World units between jars on the shelf: three fit across the portrait view.
constexpr float SHELF_SPACING = 1.7f;
// How fast a jar glides to its place: most of the way in about half a second.
constexpr float GLIDE_SPEED = 6;
// Off screen to the right and to the left of the shelf.
constexpr Vector3 SHELF_SOURCE{5, 0, 0};
constexpr Vector3 SHELF_SINK{-5, 0, 0};

// The openings in play: the first is free, then these products; an in-play jar gives 2 to 3
// clouds, later ones 1 to 2, so the tower's four slots fill over a visit.
const std::vector<std::string> IN_PLAY_SKUS{"boost.open_vase_first", "boost.open_vase_second",
                                            "boost.open_vase_third", "boost.open_vase_fourth"};

// One state machine serves every jar kind, so it holds the parameters of the plain, height and
// store jars together. An opened jar has two ways on: the stay-open trigger holds it in the
// looping StayOpen state, otherwise Open runs out its 0.4 seconds and falls back to Idle. Spit can
// only be reached from StayOpen and returns there, while Close leads from StayOpen to Idle.
std::shared_ptr<const AnimatorController> JarAnimator() {
    // The function-local static is created on the first call and shared by all later ones, so an
    // edit to this graph changes every kind of jar at once.
    static const auto controller = AnimatorController::Create(
        {.name = "Jar",
         .parameters = {{.name = Vase::shakeHash, .type = AnimatorParameterType::Trigger},
                        {.name = Vase::openHash, .type = AnimatorParameterType::Trigger},
                        {.name = Vase::stayOpenHash, .type = AnimatorParameterType::Trigger},
                        {.name = HeightVase::spitHash, .type = AnimatorParameterType::Trigger},
                        {.name = StoreVase::unlockHash, .type = AnimatorParameterType::Trigger},
                        {.name = StoreVase::unlockedHash, .type = AnimatorParameterType::Bool},
                        {.name = StoreVase::closeHash, .type = AnimatorParameterType::Trigger}},
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .loop = true},
                         {.name = "Shake", .length = 0.3f},
                         {.name = "Open", .length = 0.4f},
                         {.name = "StayOpen", .loop = true},
                         {.name = "Spit", .length = 0.2f}},
              .transitions = {
                  {.from = "Idle", .to = "Shake", .conditions = {{.parameter = "Shake"}}},
                  {.from = "Shake", .to = "Idle", .hasExitTime = true},
                  {.from = "Idle", .to = "Open", .conditions = {{.parameter = "Open"}}},
                  {.from = "Open", .to = "StayOpen", .conditions = {{.parameter = "StayOpen"}}},
                  {.from = "Open", .to = "Idle", .hasExitTime = true},
                  {.from = "StayOpen", .to = "Spit", .conditions = {{.parameter = "Spit"}}},
                  {.from = "StayOpen", .to = "Idle", .conditions = {{.parameter = "Close"}}},
                  {.from = "Spit", .to = "StayOpen", .hasExitTime = true}}}}});
    return controller;
}

// A jar's body, lid, tap area, glide and animator; the kind's component comes first so that the
// shelf finds it.
template <class T>
T* BuildJar(GameObject& root, Color body) {
    // Adding T before any other component is what keeps the order promised above; anything added
    // to the root ahead of this call would break it.
    auto* jar = root.AddComponent<T>();
    Shape("Body", root.transform(), {0, 0, 0}, {1.0f, 1.15f}, body, SpriteShape::Ellipse,
          JAR_ORDER);
    // The lid is centred at 0.55 and is 0.18 high, so it spans 0.46 to 0.64 and overlaps the
    // body's top at 0.575. It takes the next sorting order so that the overlap shows the lid.
    Shape("Lid", root.transform(), {0, 0.55f, 0}, {0.6f, 0.18f}, palette::JAR_LID,
          SpriteShape::RoundedRectangle, JAR_ORDER + 1);
    // The body is an ellipse with half-axes of 0.5 and 0.575; a radius of 0.55 lies between them,
    // so one round tap area roughly covers it.
    root.AddComponent<SphereCollider>()->SetRadius(0.55f);
    root.AddComponent<SmoothFollow>()->SetSpeed(GLIDE_SPEED);
    auto* animator = root.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(JarAnimator());
    jar->animator = animator;
    // The tag hangs from an empty child rather than the root, which lets it follow the jar at an
    // offset. At -0.85 the point is 0.275 below the body's lower edge at -0.575.
    GameObject* tagPoint = GameObject::Create("TagOrigin");
    tagPoint->transform()->SetParent(root.transform(), false);
    tagPoint->transform()->SetLocalPosition({0, -0.85f, 0});
    jar->vaseTagOrigin = tagPoint->transform();
    return jar;
}

// Also run by the tutorial jar's builder, which changes the first-opening bounds afterwards, so a
// change here reaches both jars.
void BuildCoinsJar(GameObject& root) {
    auto* jar = BuildJar<CoinsVase>(root, palette::COINS_JAR);
    jar->skus = IN_PLAY_SKUS;
    jar->firstOpeningMin = 2;
    jar->firstOpeningMax = 4;
    jar->secondOpeningMin = jar->thirdOpeningMin = jar->fourthOpeningMin = 1;
    jar->secondOpeningMax = jar->thirdOpeningMax = jar->fourthOpeningMax = 3;
    // Rarer avatars grow likelier with each paid opening.
    jar->JARStartBasicChance = 40;
    // Each set of five chances, from JARStart to JAR4, adds up to 100, as in 40 + 30 + 20 + 8 + 2
    // here. Raising one value means lowering another in the same set to keep that total.
    jar->JARStartCommonChance = 30;
    jar->JARStartRareChance = 20;
    jar->JARStartEpicChance = 8;
    jar->JARStartLegendaryChance = 2;
    // From JAR1 to JAR4 the share of rare, epic and legendary together climbs 25, 35, 45, 57. The
    // JARStart set stands at 30, so the climb is counted from JAR1 and not from the start set.
    jar->JAR1BasicChance = 45;
    jar->JAR1CommonChance = 30;
    jar->JAR1RareChance = 17;
    jar->JAR1EpicChance = 6;
    jar->JAR1LegendaryChance = 2;
    jar->JAR2BasicChance = 35;
    jar->JAR2CommonChance = 30;
    jar->JAR2RareChance = 22;
    jar->JAR2EpicChance = 10;
    jar->JAR2LegendaryChance = 3;
    jar->JAR3BasicChance = 25;
    jar->JAR3CommonChance = 30;
    jar->JAR3RareChance = 27;
    jar->JAR3EpicChance = 13;
    jar->JAR3LegendaryChance = 5;
    jar->JAR4BasicChance = 15;
    jar->JAR4CommonChance = 28;
    jar->JAR4RareChance = 32;
    jar->JAR4EpicChance = 18;
    jar->JAR4LegendaryChance = 7;
    // The origin is the jar's own transform, so it moves with the jar as the jar glides.
    jar->cloudOrigin = root.transform();
    // Tunables named by the template, so every copy shares them.
    root.AddComponent<MarrowgateUtils::GameDesignParamOverride>("CoinsVase");
}

// At 1.4 across and one order above the lid, the puff covers the whole 1.0 by 1.15 body. It
// carries its own 0.4 second lifetime, so the code that makes one need not keep track of it.
void BuildPuff(GameObject& root) {
    Shape("Puff", root.transform(), {0, 0, 0}, {1.4f, 1.4f}, palette::JAR_PUFF,
          SpriteShape::Ellipse, JAR_ORDER + 2);
    root.AddComponent<TimeAutoKill>()->lifetime = 0.4f;
}

// A rectangle `size` large, `at` from the middle of its parent.
RectTransform* UiNode(const char* name, Transform* parent, Vector2 size, Vector2 at) {
    // The last two arguments swap places here: this helper takes size then position, Node takes
    // position then size. Both are Vector2, so a mix-up would still compile.
    return scene_parts::Node(name, parent, {0.5f, 0.5f}, at, size);
}

Text* TagText(Transform* parent, const char* name, Vector2 at) {
    auto* text = UiNode(name, parent, {150, 36}, at)->gameObject()->AddComponent<Text>();
    text->SetFontSize(26);
    text->SetColor(palette::TAG_TEXT);
    text->SetAlignment(TextAnchor::MiddleCenter);
    // The tag's texts and images all turn off raycasts, so a tag lying over a jar does not take
    // the tap meant for it.
    text->SetRaycastTarget(false);
    return text;
}

// Coin and gem icons get the same place, 62 left of the row's middle, because a price is meant to
// show one of them at a time.
Image* TagIcon(Transform* parent, const char* name, bool coin) {
    auto* image = UiNode(name, parent, {26, 26}, {-62, 0})->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = coin ? SpriteShape::Ellipse : SpriteShape::Polygon;
    // The gem is a four-cornered polygon in unit coordinates, widest at 0.55 instead of halfway,
    // which makes it slightly uneven. A coin needs no points, since the ellipse shape is enough.
    if (!coin) sprite.polygon = {{0.5f, 0}, {1, 0.55f}, {0.5f, 1}, {0, 0.55f}};
    image->SetSprite(sprite);
    image->SetColor(coin ? palette::COIN : palette::GEM);
    image->SetRaycastTarget(false);
    return image;
}

// Two rows, the timer over the price, each shown only when it has something to say.
void BuildVaseTag(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({170, 84});
    auto* panel = root.AddComponent<Image>();
    panel->SetColor(palette::TAG_PANEL);
    panel->SetRaycastTarget(false);
    root.AddComponent<FollowIngameObject>();
    // Out of sight while its jar glides in, out or to the front, so it never crosses another.
    root.AddComponent<HideWhileMoving>()->group = root.AddComponent<CanvasGroup>();
    auto* tag = root.AddComponent<VaseTag>();
    RectTransform* rows = UiNode("Rows", root.transform(), {170, 84}, {0, 0});
    auto* layout = rows->gameObject()->AddComponent<LayoutGroup>();
    layout->axis = LayoutGroup::Axis::Vertical;
    layout->spacing = 38;
    tag->layoutGroup = layout;
    RectTransform* timer = UiNode("Timer", rows->transform(), {170, 36}, {0, 0});
    // The tag receives the row's object as well as its text, so hiding a row takes everything
    // inside it along. The price row works the same way with its text and both icons.
    tag->timer = timer->gameObject();
    tag->timerText = TagText(timer->transform(), "TimerText", {0, 0});
    RectTransform* price = UiNode("Price", rows->transform(), {170, 36}, {0, 0});
    tag->price = price->gameObject();
    // The text is centred 12 to the right of the row's middle to balance the icon on the left,
    // which spans -75 to -49.
    tag->priceText = TagText(price->transform(), "PriceText", {12, 0});
    tag->coinsImage = TagIcon(price->transform(), "Coin", true);
    tag->gemsImage = TagIcon(price->transform(), "Gem", false);
    tag->highlighScale = {1.2f, 1.2f, 1};
    // While the gems jar is open its picker fills the view: a tag shown again meanwhile stays off.
    root.AddComponent<HideOrShowOnStoreVaseOpened>()->mode =
        HideOrShowOnStoreVaseOpened::HideOrShow::Hide;
}

void BuildTextTag(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({120, 40});
    root.AddComponent<FollowIngameObject>();
    // The right side of an assignment is evaluated first, so the CanvasGroup is already on the
    // object when HideWhileMoving is added.
    root.AddComponent<HideWhileMoving>()->group = root.AddComponent<CanvasGroup>();
    TagText(root.transform(), "Text", {0, 0});
}

} // namespace

void BuildJarInterface(UIWidgetMaker& maker) {
    using Order = UIWidgetMaker::Order;
    maker.vaseTag = {&Template::Register("VaseTag", BuildVaseTag), Order::PreScreenCanvas};
    // A text tag that is already set is kept, and the template is then not registered here at all.
    // The price tag above has no such check and is replaced on every call.
    if (maker.textTag.widget == nullptr)
        maker.textTag = {&Template::Register("TextTag", BuildTextTag), Order::PreScreenCanvas};
}

namespace {
// The jar templates a genie's shelf makes, registered once with the menu genie.
struct ShelfTemplates {
    // These pointers are null until BuildJarShelfGenie fills them. A shelf added earlier would
    // copy the nulls and would not pick up the templates later.
    const Template* coins = nullptr;
    const Template* gems = nullptr;
    const Template* ghost = nullptr;
    const Template* ad = nullptr;
    const Template* prize = nullptr;
    const Template* reward = nullptr;
    const Template* puff = nullptr;
    const Template* tutorial = nullptr;
} shelfTemplates;
} // namespace

const Template* BuildJarShelfGenie() {
    const Template* coins = &Template::Register("CoinsVase", BuildCoinsJar);
    // The shared jar is built first, as the argument, so BuildStoreVaseParts receives a root that
    // already has its body, collider and animator.
    const Template* gems = &Template::Register("StoreVase", [](GameObject& root) {
        BuildStoreVaseParts(root, *BuildJar<StoreVase>(root, palette::GEMS_JAR));
    });
    const Template* ghost = &Template::Register("GhostVase", [](GameObject& root) {
        auto* jar = BuildJar<GhostVase>(root, palette::GHOST_JAR);
        // The ghost jar answers a tap with the genie's word on it.
        jar->OnClick = [jar] { jar->Open(); };
        jar->showVaseTag = false;
    });
    const Template* ad = &Template::Register("WatchAdVase", [](GameObject& root) {
        auto* jar = BuildJar<WatchAdVase>(root, palette::AD_JAR);
        // This jar gets a second tag point, 0.85 to the left of its middle, besides the one
        // BuildJar puts below it.
        GameObject* second = GameObject::Create("TagOrigin2");
        second->transform()->SetParent(root.transform(), false);
        second->transform()->SetLocalPosition({-0.85f, 0, 0});
        jar->vaseTagOrigin2 = second->transform();
    });
    const Template* prize = &Template::Register("HeightVase", [](GameObject& root) {
        auto* jar = BuildJar<HeightVase>(root, palette::PRIZE_JAR);
        jar->rewardOrigin = root.transform();
        jar->labelScale = {1.2f, 1.2f, 1};
        jar->showVaseTag = false;
    });
    const Template* reward = &Template::Register("RewardVase", [](GameObject& root) {
        auto* jar = BuildJar<RewardVase>(root, palette::REWARD_JAR);
        // The body is looked up by the name BuildJar gives it, so the two strings must change
        // together. It is set before DressRewardJar receives the jar.
        jar->vaseObj = root.transform()->Find("Body")->gameObject();
        DressRewardJar(*jar, root);
    });
    const Template* puff = &Template::Register("VasePuff", BuildPuff);

    // The tutorial's jar: a coins jar whose first opening brings exactly the three avatars that
    // fill the tower beside the intro's one.
    const Template* tutorial = &Template::Register("TutorialVase", [](GameObject& root) {
        BuildCoinsJar(root);
        // BuildCoinsJar returns nothing, so the component is fetched from the root. Setting both
        // bounds to 3 has to come after that call, which writes 2 and 4.
        auto* jar = root.GetComponent<CoinsVase>();
        jar->firstOpeningMin = jar->firstOpeningMax = 3;
    });

    // The values are matched to the fields by position and all have the same type, so swapping two
    // compiles and puts the wrong jar on the shelf. This comes before the genie is registered
    // because its builder reads the struct through AddJarShelf.
    shelfTemplates = {coins, gems, ghost, ad, prize, reward, puff, tutorial};
    return &Template::Register(
        "MenuGenie", [](GameObject& root) { AddJarShelf(root, *root.AddComponent<Genie>()); });
}

void AddJarShelf(GameObject& root, Genie& genie) {
    GameObject* layoutGo = GameObject::Create("VasesLayout");
    // Passing false keeps local coordinates, so the layout, source and sink stay placed relative
    // to the genie wherever it stands.
    layoutGo->transform()->SetParent(root.transform(), false);
    auto* layout = layoutGo->AddComponent<LayoutGroup>();
    layout->spacing = SHELF_SPACING;
    auto* shelf = root.AddComponent<Vases>();
    shelf->vasesLayout = layout;
    GameObject* source = GameObject::Create("VasesSource");
    source->transform()->SetParent(root.transform(), false);
    source->transform()->SetLocalPosition(SHELF_SOURCE);
    shelf->vasesSource = source->transform();
    GameObject* sink = GameObject::Create("VasesSink");
    sink->transform()->SetParent(root.transform(), false);
    sink->transform()->SetLocalPosition(SHELF_SINK);
    shelf->vasesSink = sink->transform();
    // Only pointers are copied, so all shelves share the same registered templates.
    shelf->puffEffect = shelfTemplates.puff;
    shelf->coinsVaseTemplate = shelfTemplates.coins;
    shelf->gemsVaseTemplate = shelfTemplates.gems;
    shelf->ghostVaseTemplate = shelfTemplates.ghost;
    shelf->watchAdVaseTemplate = shelfTemplates.ad;
    shelf->heightVaseTemplate = shelfTemplates.prize;
    shelf->rewardVaseTemplate = shelfTemplates.reward;
    shelf->tutorialVaseTemplate = shelfTemplates.tutorial;
    // The genie is given the shelf last, once its layout, end points and templates are all set.
    genie.vases = shelf;
}
