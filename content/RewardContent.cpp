/*
 * Supplies the interface and scene pieces around reward jars: info labels, the two-answer
 * question, reward slots, the storage jar and the daily gift's reveal jar. One call registers the
 * templates and fills the widget maker and the genie, menu and game-over references, keeping some
 * entries that are already set. Dressing a reward jar, or building a reveal jar from its template,
 * then looks several of those templates up by name, so the registering call has to come first.
 * Both jars take their rarity colours from the same palette function and share the points where
 * rewards emerge and avatars stand.
 */
#include "content/RewardContent.h"

#include <array>
#include <memory>
#include <string>

#include "avatars/AvatarRewardStatsUI.h"
#include "content/AvatarPalette.h"
#include "content/CurrencyPalette.h"
#include "content/JarPalette.h"
#include "content/SceneParts.h"
#include "core/ContinueReferences.h"
#include "core/FollowIngameObject.h"
#include "core/GameOverReferences.h"
#include "core/TimeAutoKill.h"
#include "economy/ChooseRewardScreen.h"
#include "economy/GenieReferences.h"
#include "economy/RewardLabel.h"
#include "economy/RewardRevealVase.h"
#include "economy/RewardVase.h"
#include "economy/RewardVaseInfo.h"
#include "economy/StorageVase.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Localize.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Paint;
using scene_parts::Stretch;

// The interface palette's panel, text and button colours.
constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color INK = Color::FromRgb(0x2B2B3A);
constexpr Color PANEL = Color::FromRgb(0x2B4C7E, 0.95f);
constexpr Color YES_BUTTON = Color::FromRgb(0x5BBF6A);
constexpr Color NO_BUTTON = Color::FromRgb(0xE06C5A);
constexpr Color SPARKLE = Color::FromRgb(0xFFF59D, 0.8f);
constexpr Color STORAGE_JAR = Color::FromRgb(0x8D6E63);
constexpr Color LABEL_PANEL = Color::FromRgb(0x263238, 0.85f);

// One product per level: the store prices opening the jar now while its timer waits.
const std::array<std::string, RewardVase::LEVELS> REWARD_SKUS{"timer.reward0", "timer.reward1",
                                                              "timer.reward2", "timer.reward3"};
// World units, from the jar: rewards come out of its mouth, a revealed avatar stands above it,
// and the clouds wait in a row above the genie until the storage jar takes them.
constexpr Vector3 REWARD_ORIGIN{0, 0.6f, 0};
constexpr Vector3 AVATAR_FRONT{0, 2.4f, 0};
constexpr Vector3 LABEL_ORIGIN{0, 1.5f, 0};
// The array's length follows MAX_AVATARS. Lowering that constant below four stops this from
// compiling, while raising it compiles and leaves the extra slots at default vectors, so new
// places must be added here by hand.
constexpr std::array<Vector3, RewardVase::MAX_AVATARS> SLOTS{
    {{-1.8f, 4.8f, 0}, {-0.6f, 4.8f, 0}, {0.6f, 4.8f, 0}, {1.8f, 4.8f, 0}}};
// From the game-over view: the new jar appears right of the genie, the pending one on its left.
constexpr Vector3 APPEAR_SLOT{1.4f, -1.6f, 0};
// Mirrors APPEAR_SLOT across the middle, which keeps the two jars 2.8 units apart at the same
// height.
constexpr Vector3 OLD_SLOT{-1.4f, -1.6f, 0};
// The storage jar stands low on the screen, clear of the shelf.
constexpr Vector3 STORAGE_POINT{0, -3.6f, 0};
constexpr float HIGHLIGHT_SCREEN_TIME = 0.2f;

// A rectangle `size` large, `at` from the middle of its parent.
RectTransform* Node(const char* name, Transform* parent, Vector2 size, Vector2 at) {
    // The argument order changes here: callers in this file give size and then place, while the
    // shared helper takes place and then size. Both are Vector2, so a swap would compile without a
    // word.
    return scene_parts::Node(name, parent, {0.5f, 0.5f}, at, size);
}

// Takes no raycasts, so a caption lying on a button does not catch the tap meant for the button.
Text* Label(Transform* parent, const char* name, Vector2 size, Vector2 at, int fontSize,
            Color color = CREAM) {
    auto* text = Node(name, parent, size, at)->gameObject()->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

// Unlike Label, this leaves the raycast setting alone, because the answer buttons are built on
// such a panel and need an image that can be touched.
Image* Panel(Transform* parent, const char* name, Vector2 size, Vector2 at, Color color) {
    auto* image = Node(name, parent, size, at)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.cornerRadius = 14;
    image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

// A screen of the stack with nothing to touch: it holds the HUD's needs while a jar is shown.
void BuildQuietScreen(GameObject& root) {
    // Registered under two names, once for highlighting a jar and once for changing jars. A change
    // made here affects both.
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<SimpleScreenCanvas>();
    screen->enterDuration = HIGHLIGHT_SCREEN_TIME;
    screen->exitDuration = HIGHLIGHT_SCREEN_TIME;
    screen->requiredButtons.currency = true;
}

void BuildRewardSlots(GameObject& root) {
    // The slots share one name, so code that needs a particular slot has to go by child order,
    // which is the order of SLOTS: left to right.
    for (size_t i = 0; i < SLOTS.size(); ++i) Child(root, "RewardSlot", SLOTS[i]);
}

// The label over a highlighted jar: the level's name, then coins, gems and copies.
void BuildRewardVaseInfo(GameObject& root) {
    // The four rows fit the 150 height without touching. From the middle, the title covers 32 to
    // 68, coins -1 to 29, gems -33 to -3 and copies -65 to -35. A taller row or larger font needs
    // the others moved as well.
    RectTransform::Require(&root)->SetSizeDelta({220, 150});
    auto* panel = root.AddComponent<Image>();
    panel->SetColor(LABEL_PANEL);
    panel->SetRaycastTarget(false);
    root.AddComponent<FollowIngameObject>();
    auto* info = root.AddComponent<RewardVaseInfo>();
    info->jarRarity = Label(root.transform(), "JarRarity", {210, 36}, {0, 50}, 26);
    info->coins = Label(root.transform(), "Coins", {200, 30}, {0, 14}, 24, palette::COIN);
    info->gems = Label(root.transform(), "Gems", {200, 30}, {0, -18}, 24, palette::GEM);
    info->avatarQuantity = Label(root.transform(), "Avatars", {200, 30}, {0, -50}, 24);
    // Starts at scale zero, so the label stays unseen until something scales it up; otherwise it
    // would show its empty rows at full size as soon as it is made.
    root.transform()->SetLocalScale(Vector3::zero());
}

// The question at the bottom of the screen with its two answers.
void BuildChooseRewardScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<ChooseRewardScreen>();
    // Low on the screen, under the two jars and the genie.
    Image* panel = Panel(root.transform(), "Panel", {480, 230}, {0, -340}, PANEL);
    // Covers -15 to 105 inside a panel that reaches 115 either way, which leaves 23 units between
    // the question and the tops of the buttons at -38.
    screen->dialog = Label(panel->transform(), "Dialog", {440, 120}, {0, 45}, 26);
    root.AddComponent<Localize>();
    // Holding the handler as a member pointer lets one loop build both buttons, so they differ in
    // nothing but these five values.
    struct Answer {
        const char* name;
        const char* key;
        void (ChooseRewardScreen::*press)();
        Color color;
        float x;
    };
    // Each button is 180 wide and centred 110 from the middle, so it covers 20 to 200 on its side:
    // a gap of 40 between the two and 40 left to the panel's edge at 240.
    for (const Answer& answer :
         {Answer{"Yes", "YES", &ChooseRewardScreen::PressedYes, YES_BUTTON, -110},
          Answer{"No", "NO", &ChooseRewardScreen::PressedNo, NO_BUTTON, 110}}) {
        Image* image =
            Panel(panel->transform(), answer.name, {180, 64}, {answer.x, -70}, answer.color);
        // The handler is bound to this very screen object. It sits on the root above the button,
        // so the two belong to the same hierarchy.
        image->gameObject()->AddComponent<Button>()->onClick.Add(screen, answer.press);
        // The caption is given the key, not finished wording.
        Label(image->transform(), "Caption", {170, 56}, {0, 0}, 26, INK)->SetText(answer.key);
    }
}

// The avatar's identifier over its cloud and its rarity below it.
void BuildAvatarRewardUI(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    // The group stretches over the whole screen, so if it blocked raycasts it could swallow the
    // taps that reveal the next reward.
    root.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    auto* labels = root.AddComponent<AvatarRewardStatsUI>();
    labels->avNameLabel = Label(root.transform(), "Name", {260, 40}, {0, 0}, 30);
    // Name and rarity have a follower each, so they can track different points, one over the cloud
    // and one below it. Their own place of {0, 0} is just a start.
    labels->nameLabelFollow = labels->avNameLabel->gameObject()->AddComponent<FollowIngameObject>();
    labels->avRarityLabel = Label(root.transform(), "Rarity", {220, 34}, {0, 0}, 24);
    labels->rarityLabelFollow =
        labels->avRarityLabel->gameObject()->AddComponent<FollowIngameObject>();
}

void BuildRewardLabel(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({260, 90});
    auto* label = root.AddComponent<RewardLabel>();
    // The sum covers -4 to 40 and the title -40 to -8, so both stay inside the 90-high label with
    // 4 units between them.
    label->coinsLabel = Label(root.transform(), "Coins", {240, 44}, {0, 18}, 34, palette::COIN);
    label->title = Label(root.transform(), "Title", {240, 32}, {0, -24}, 22);
}

// A clear full-screen button: the tap that reveals the next reward.
void BuildOverButton(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    // The image draws nothing, but it gives the button a full-screen graphic to be pressed on. No
    // click handler is bound here, so whoever shows the button has to add one.
    root.AddComponent<Image>()->SetColor(Color::clear());
    root.AddComponent<Button>();
}

// A short-lived tick over the storage jar's mouth.
void BuildStoredLabel(GameObject& root) {
    RectTransform::Require(&root)->SetSizeDelta({200, 40});
    Label(root.transform(), "Text", {200, 40}, {0, 0}, 34)->SetText("\u2713");
    root.AddComponent<TimeAutoKill>()->lifetime = 1.2f;
}

void BuildStorageJar(GameObject& root) {
    auto* jar = root.AddComponent<StorageVase>();
    // The body is 1.3 high, so its top is 0.65 up. The lid is centred on that edge and drawn one
    // order higher to cover it, and the mouth lies 0.05 above. Resizing the body means moving all
    // three.
    Paint(*Child(root, "Body", {0, 0, 0}), SpriteShape::Ellipse, {1.2f, 1.3f}, STORAGE_JAR, 45);
    Paint(*Child(root, "Lid", {0, 0.65f, 0}), SpriteShape::RoundedRectangle, {0.7f, 0.2f},
          palette::JAR_LID, 46);
    jar->entryPoint = Child(root, "Mouth", {0, 0.7f, 0})->transform();
}

} // namespace

// Gives an existing RewardVase its prices, points, effects and colours. `root` should be the jar's
// own object, as the points become its children and are meant to move with it. RewardSlots and
// RewardHighlightScreen are registered by BuildRewardContent, so call that before this.
void DressRewardJar(RewardVase& jar, GameObject& root) {
    // Replaces whatever list the jar had. The position in the list is the level, so level 2 is
    // priced by "timer.reward2".
    jar.skus.assign(REWARD_SKUS.begin(), REWARD_SKUS.end());
    jar.rewardOrigin = Child(root, "RewardOrigin", REWARD_ORIGIN)->transform();
    jar.avatarFrontPosition = Child(root, "AvatarFront", AVATAR_FRONT)->transform();
    jar.rewardLabelOrigin = Child(root, "LabelOrigin", LABEL_ORIGIN)->transform();
    GameObject* appear = Child(root, "Appear", {0, 0, 0});
    // A four-pointed sparkle where the jar is about to stand.
    Paint(*appear, SpriteShape::Polygon, {1.4f, 1.4f}, SPARKLE, 41)
        ->SetPolygon({{0, 0.7f},
                      {0.15f, 0.15f},
                      {0.7f, 0},
                      {0.15f, -0.15f},
                      {0, -0.7f},
                      {-0.15f, -0.15f},
                      {-0.7f, 0},
                      {-0.15f, 0.15f}});
    // Hidden once it is complete, so that the sparkle does not show from the moment the jar is
    // dressed. The jar holds the object and can switch it on when it appears.
    appear->SetActive(false);
    jar.appearAnimation = appear;
    // These lookups go by a plain string, so renaming a template where it is registered also means
    // renaming it here and in BuildRevealJar; the compiler will not notice a mismatch.
    jar.rewardSlotsTemplate = Template::Find("RewardSlots");
    jar.rewardAvatarCloudTemplate = Template::Find("RewardAvatarCloud");
    jar.highlightScreen = Template::Find("RewardHighlightScreen");
    jar.coinsPopEffect = Template::Find("CoinPop");
    jar.gemsPopEffect = Template::Find("GemPop");
    jar.basicColor = palette::RarityColor(Avatar::AvatarRarity::Basic);
    jar.commonColor = palette::RarityColor(Avatar::AvatarRarity::Common);
    jar.rareColor = palette::RarityColor(Avatar::AvatarRarity::Rare);
    jar.epicColor = palette::RarityColor(Avatar::AvatarRarity::Epic);
    jar.legendaryColor = palette::RarityColor(Avatar::AvatarRarity::Legendary);
}

// Widgets that belong to rewards alone are overwritten, while the shared ones and the scene
// references are filled just when empty, so a value set earlier wins. `view` may be null.
void BuildRewardContent(UIWidgetMaker& maker, GameOverReferences& gameOver, GenieReferences& genie,
                        ContinueReferences& menu, Transform* view) {
    using Order = UIWidgetMaker::Order;
    // The returned templates are not kept for these two, since the jars find them again by name.
    Template::Register("RewardSlots", BuildRewardSlots);
    Template::Register("RewardHighlightScreen", BuildQuietScreen);
    // Its own template: a screen asked for while it is on top would not be pushed again.
    const Template* changeScreen = &Template::Register("RewardChangeScreen", BuildQuietScreen);
    maker.rewardVaseInfo = {&Template::Register("RewardVaseInfo", BuildRewardVaseInfo),
                            Order::Last};
    maker.chooseRewardScreen = {&Template::Register("ChooseRewardScreen", BuildChooseRewardScreen),
                                Order::Dialogs};
    maker.avatarRewardUI = {&Template::Register("AvatarRewardUI", BuildAvatarRewardUI),
                            Order::Last};
    maker.rewardCoinsLabel = {&Template::Register("RewardLabel", BuildRewardLabel), Order::Last};
    // Shared widgets that may already have a look of their own. The tap catcher goes over the
    // screen lock that the opening jar holds while it reveals.
    if (maker.buttonOver.widget == nullptr)
        maker.buttonOver = {&Template::Register("ButtonOver", BuildOverButton), Order::Dialogs};
    if (maker.storedLabel.widget == nullptr)
        maker.storedLabel = {&Template::Register("StoredLabel", BuildStoredLabel), Order::Last};

    const Template* storage = &Template::Register("RewardStorageVase", BuildStorageJar);
    if (genie.storageVasePrefab == nullptr) genie.storageVasePrefab = storage;
    // Without a view the point has no parent, so its local position is also its world position.
    // With one, it keeps its offset as the view moves.
    auto point = [view](const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        if (view != nullptr) go->transform()->SetParent(view, false);
        go->transform()->SetLocalPosition(at);
        return go->transform();
    };
    // The null check also decides whether an object is made at all: a reference that is already
    // set leaves no unused point in the scene.
    if (genie.storageVaseReference == nullptr)
        genie.storageVaseReference = point("RewardStoragePoint", STORAGE_POINT);
    // The menu gets a point of its own at the same place as the genie's, so moving one does not
    // shift the other.
    if (menu.storageVaseReference == nullptr)
        menu.storageVaseReference = point("MenuStoragePoint", STORAGE_POINT);
    if (gameOver.rewardChangeScreen == nullptr) gameOver.rewardChangeScreen = changeScreen;
    if (gameOver.rewardAppearSlot == nullptr)
        gameOver.rewardAppearSlot = point("RewardAppearSlot", APPEAR_SLOT);
    if (gameOver.oldRewardSlot == nullptr)
        gameOver.oldRewardSlot = point("OldRewardSlot", OLD_SLOT);
}

namespace {
// The daily gift gives six avatars: six places in two rows above the genie.
constexpr std::array<Vector3, 6> REVEAL_SLOTS{{{-1.8f, 4.8f, 0},
                                               {-0.6f, 4.8f, 0},
                                               {0.6f, 4.8f, 0},
                                               {1.8f, 4.8f, 0},
                                               {-1.2f, 5.9f, 0},
                                               {1.2f, 5.9f, 0}}};
constexpr Color REVEAL_JAR = Color::FromRgb(0xF06292);
constexpr Color REVEAL_LID = Color::FromRgb(0xFFD54F);

// The reveal jar hops open, stays lifted, jumps at each reward it spits and settles as it closes.
std::shared_ptr<const AnimatorController> RevealJarAnimator() {
    // Built on the first call and shared by every reveal jar, which is fine because the controller
    // is const and each jar has its own Animator.
    static const auto controller = [] {
        // The curves must meet where states follow each other. Open ends at 0.15, StayOpen and
        // Spit both start and end there, and Close falls from 0.15 to 0. Changing one of these
        // ends alone would make the jar jump.
        AnimatorState open{.name = "Open", .length = 0.4f};
        open.moveY = AnimationCurve({{0, 0}, {0.5f, 0.35f}, {1, 0.15f}});
        AnimatorState stayOpen{.name = "StayOpen", .length = 1.2f, .loop = true};
        stayOpen.moveY = AnimationCurve({{0, 0.15f}, {0.5f, 0.22f}, {1, 0.15f}});
        AnimatorState spit{.name = "Spit", .length = 0.3f};
        // Curve times are shares of the state's length, so the peak of 0.4 comes at 0.4 x 0.3 s =
        // 0.12 s, a quick kick with a slower fall.
        spit.moveY = AnimationCurve({{0, 0.15f}, {0.4f, 0.4f}, {1, 0.15f}});
        AnimatorState close{.name = "Close", .length = 0.3f};
        close.moveY = AnimationCurve({{0, 0.15f}, {1, 0}});
        using T = AnimatorTransition;
        // Open moves on when its hop is over and StayOpen has been triggered, so it takes both.
        // Spit starts from StayOpen and returns there by itself. Close can cut in from any other
        // state, does not restart itself, and has no transition out, so a closed jar stays closed.
        return AnimatorController::Create(
            {.name = "RevealJar",
             .parameters = {{.name = "Open", .type = AnimatorParameterType::Trigger},
                            {.name = "StayOpen", .type = AnimatorParameterType::Trigger},
                            {.name = "Spit", .type = AnimatorParameterType::Trigger},
                            {.name = "Close", .type = AnimatorParameterType::Trigger}},
             .layers = {
                 {.name = "Base",
                  .states = {{.name = "Idle", .length = 1, .loop = true},
                             std::move(open),
                             std::move(stayOpen),
                             std::move(spit),
                             std::move(close)},
                  .transitions = {
                      {.from = "Idle", .to = "Open", .conditions = {{.parameter = "Open"}}},
                      {.from = "Open",
                       .to = "StayOpen",
                       .conditions = {{.parameter = "StayOpen"}},
                       .hasExitTime = true},
                      {.from = "StayOpen", .to = "Spit", .conditions = {{.parameter = "Spit"}}},
                      {.from = "Spit", .to = "StayOpen", .hasExitTime = true},
                      {.from = T::kAnyState,
                       .to = "Close",
                       .conditions = {{.parameter = "Close"}},
                       .canTransitionToSelf = false},
                  }}}});
    }();
    return controller;
}

void BuildRevealSlots(GameObject& root) {
    // Child order matters again: the first four are the lower row from left to right, the last two
    // the upper row.
    for (const Vector3& at : REVEAL_SLOTS) Child(root, "RevealSlot", at);
}
} // namespace

// Registers the slots first, because the jar's builder needs their template. The pointer is
// captured by value, as the local variable is gone by the time a later build runs.
const Template* BuildRevealJar() {
    const Template* slots = &Template::Register("RevealSlots", BuildRevealSlots);
    return &Template::Register("RewardRevealVase", [slots](GameObject& root) {
        auto* jar = root.AddComponent<RewardRevealVase>();
        // Only the picture moves: where the rewards come from stays put.
        GameObject* look = Child(root, "Look", {0, 0, 0});
        Paint(*Child(look->transform(), "Body", {0, 0, 0}), SpriteShape::Ellipse, {1.3f, 1.45f},
              REVEAL_JAR, 45);
        Paint(*Child(look->transform(), "Lid", {0, 0.72f, 0}), SpriteShape::RoundedRectangle,
              {0.8f, 0.22f}, REVEAL_LID, 46);
        // The animator sits on "Look", so its moveY lifts the body and lid together while the root
        // and its reward points stay still.
        jar->animator = look->AddComponent<Animator>();
        jar->animator->SetRuntimeAnimatorController(RevealJarAnimator());
        // On the root, so the press area does not hop with the picture. Its radius of 0.75 just
        // covers the resting body, whose half height is 0.725 and half width 0.65.
        root.AddComponent<SphereCollider>()->SetRadius(0.75f);
        jar->rewardOrigin = Child(root, "RewardOrigin", REWARD_ORIGIN)->transform();
        jar->avatarFrontPosition = Child(root, "AvatarFront", AVATAR_FRONT)->transform();
        jar->rewardSlotsPrefab = slots;
        // Looked up when the builder runs, not when BuildRevealJar is called, so the templates
        // named here have to be registered by then.
        jar->cloudPrefab = Template::Find("RewardAvatarCloud");
        jar->highlightScreen = Template::Find("RewardHighlightScreen");
        jar->coinsPopEffect = Template::Find("CoinPop");
        jar->gemsPopEffect = Template::Find("GemPop");
        jar->basicColor = palette::RarityColor(Avatar::AvatarRarity::Basic);
        jar->commonColor = palette::RarityColor(Avatar::AvatarRarity::Common);
        jar->rareColor = palette::RarityColor(Avatar::AvatarRarity::Rare);
        jar->epicColor = palette::RarityColor(Avatar::AvatarRarity::Epic);
        jar->legendaryColor = palette::RarityColor(Avatar::AvatarRarity::Legendary);
    });
}
