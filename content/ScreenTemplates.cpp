/*
 * Builds the game's interface in code: one canvas with its layers, the HUD and menu tabs that live
 * on it, and the builder functions from which screens, dialogs and widgets are made as templates.
 * BuildInterface drives it, and its order matters: the widget maker and its templates come first,
 * then the pages, then the HUD and menu parts that hold pointers to those templates. A builder
 * receives a bare root object, hangs children on it and wires them by setting component fields and
 * adding listeners. Template pointers serve both to open a screen and to recognise which screen is
 * shown, so the same pointer has to reach the button and the receiver.
 */
#include "content/ScreenTemplates.h"
#include "content/WalletContent.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "avatars/ClearFussionButton.h"
#include "avatars/FusionButton.h"
#include "avatars/FusionParchment.h"
#include "avatars/FusionScreen.h"
#include "avatars/GoToFussionScreenButton.h"
#include "content/CloudConflictScreen.h"
#include "content/FloatingLabels.h"
#include "content/GalleryContent.h"
#include "content/SceneParts.h"
#include "content/UnlocksContent.h"
#include "core/BuildState.h"
#include "core/DificultyUI.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/HideOrShowOnPlayState.h"
#include "defend/BossState.h"
#include "defend/DefendState.h"
#include "economy/BuyCurrencyButton.h"
#include "economy/BuyLoadingDialog.h"
#include "economy/CoinsStoreScreen.h"
#include "economy/DailyGiftScreen.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/OfferScreenCanvasBtn.h"
#include "economy/SpecialOfferGiftController.h"
#include "economy/SpecialOfferScreen.h"
#include "economy/StoreBtn.h"
#include "economy/StoreScreen.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/BackButton.h"
#include "ui/ButtonSFX.h"
#include "ui/CloudToggle.h"
#include "ui/Credits.h"
#include "ui/DialogScreen.h"
#include "ui/DisableHoverInMobile.h"
#include "ui/FacebookLike.h"
#include "ui/FacebookLoginButton.h"
#include "ui/FacebookShareButton.h"
#include "ui/FeedbackBtn.h"
#include "ui/GameServicesButton.h"
#include "ui/GameplayScreen.h"
#include "ui/GeneralUI.h"
#include "ui/LanguageButton.h"
#include "ui/LeaderboardButton.h"
#include "ui/LeaderboardScroll.h"
#include "ui/LeaderboardTabFB.h"
#include "ui/Localize.h"
#include "ui/MainScreen.h"
#include "ui/MoreGamesButtom.h"
#include "ui/MusicButton.h"
#include "ui/NotificationsButton.h"
#include "ui/OpenAchievements.h"
#include "ui/OverlayScreen.h"
#include "ui/PauseButton.h"
#include "ui/PauseScreen.h"
#include "ui/PostPauseCountdownScreen.h"
#include "ui/ProgressScreen.h"
#include "ui/RankingHUD.h"
#include "ui/ResetGameButton.h"
#include "ui/RestartButton.h"
#include "ui/ScoreList.h"
#include "ui/ScreenBackKey.h"
#include "ui/ScreenCanvasSwitcherReceiver.h"
#include "ui/ScreenMenu.h"
#include "ui/SettingsScreen.h"
#include "ui/SimpleScreenCanvas.h"
#include "ui/SoundButton.h"
#include "ui/SoundEvent.h"
#include "ui/SwitchScreenCanvasBtn.h"
#include "ui/SwitchScreenCanvasBtnInMain.h"
#include "ui/SwitchScreenGesture.h"
#include "ui/TransitionHandler.h"
#include "ui/UICameraController.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIObjectTransitionGroup.h"
#include "ui/UIScreenAlphaHider.h"
#include "ui/UIWidgetMaker.h"
#include "ui/ZorblesScreen.h"

using namespace engine;

namespace {

using scene_parts::Node;
using scene_parts::Place;
using scene_parts::Stretch;

// The window is 540 by 960; the layout is made for that and scales with it.
constexpr Vector2 REFERENCE{540, 960};
// Equal to REFERENCE's width, so neighbouring tabs lie exactly one screen apart and none shows
// beside another. Change the two together.
constexpr float TAB_WIDTH = 540;
// A tab's title, from the top: below the crew on the tower's top.
constexpr float TAB_TITLE_Y = -390;

constexpr Color INK = Color::FromRgb(0x2B2B3A);
constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color PANEL = Color::FromRgb(0x2B4C7E);
constexpr Color BUTTON = Color::FromRgb(0xF2A541);
constexpr Color BUTTON_DARK = Color::FromRgb(0x6C8EBF);
constexpr Color COIN = Color::FromRgb(0xF5C542);
constexpr Color GEM = Color::FromRgb(0x4FC3F7);
// The dialogs read this alpha a second time as the default alpha of their background's fade, so a
// change here moves both the drawn colour and the value the fade works with.
constexpr Color DIM = Color::FromRgb(0x000000, 0.55f);
// Shares its index order with TAB_NAMES, TAB_CAPTIONS and the tabs array in BuildMenu; reordering
// one means reordering them all. The main tab, index 1, has a tint of alpha 0: the object exists
// like the others but shows nothing.
constexpr std::array<Color, 4> TAB_TINTS{
    Color::FromRgb(0x8E7CC3, 0.35f), Color::FromRgb(0xFFFFFF, 0.0f), Color::FromRgb(0xF2A541, 0.3f),
    Color::FromRgb(0x6AA84F, 0.3f)};
constexpr std::array<const char*, 4> TAB_NAMES{"Options", "Main", "Shop", "Collection"};
constexpr std::array<const char*, 4> TAB_CAPTIONS{"TAB_OPTIONS", "TAB_MAIN", "TAB_SHOP",
                                                  "TAB_COLLECTION"};

// --- Building blocks ---

Image* Box(const Component* parent, const char* name, Color color,
           SpriteShape shape = SpriteShape::RoundedRectangle) {
    // The image comes back with the RectTransform's default rectangle, so callers follow up with
    // Place or Stretch. It is also left as a raycast target; callers that only want decoration
    // switch that off themselves.
    auto* image = Node(name, parent)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = 14;
    image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

Text* Label(const Component* parent, const char* name, const std::string& text, int size,
            Color color = CREAM, TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* label = Node(name, parent)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Captions are stretched over buttons and rows. As raycast targets they would lie in front of
    // the control they describe and meet the pointer first.
    label->SetRaycastTarget(false);
    return label;
}

// A labelled button; `place` gives its spot.
Button* MakeButton(const Component* parent, const char* name, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size, Color color = BUTTON) {
    // One object carries the look, the hit area, the Button and its sound, so
    // button->image()->rectTransform() is the whole button; BuildHud relies on that when it binds
    // buttons as HUD parts.
    Image* image = Box(parent, name, color);
    Place(image->rectTransform(), anchor, position, size);
    auto* button = image->gameObject()->AddComponent<Button>();
    image->gameObject()->AddComponent<ButtonSFX>();
    // The label is made even for an empty caption. The language button and the special offer's buy
    // button pass "" and then fetch it with GetComponentInChildren<Text> so that a component can
    // write it later.
    Stretch(Label(image->transform(), "Caption", caption, 26, INK)->rectTransform());
    return button;
}

// A standard screen whose content fades in and out with its entry and exit, and fades away while
// a dialog covers it.
struct ScreenParts {
    SimpleScreenCanvas* screen = nullptr;
    // Parent for the page's own widgets. What hangs here takes part in both the entry fade and the
    // hiding under a dialog; what hangs on the root, like the pause countdown, takes part in
    // neither.
    const Component* content = nullptr;
};

// T must derive from SimpleScreenCanvas, because the result carries the screen as one. Builders
// that need T's own fields cast back, as the progress and pause pages do.
template <class T>
ScreenParts StandardScreen(GameObject& root, float duration = 0.3f) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    root.AddComponent<DisableHoverInMobile>();
    auto* screen = root.AddComponent<T>();
    screen->enterDuration = duration;
    screen->exitDuration = duration;

    // Two nested groups keep two fades apart: this one follows entry and exit, the Content group
    // inside it follows being covered by a dialog. On a single CanvasGroup the two would overwrite
    // each other's alpha.
    RectTransform* fade = Stretch(Node("Fade", root.transform()));
    fade->gameObject()->AddComponent<CanvasGroup>();
    auto* controller = fade->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* transition = fade->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    // The fade takes as long as the screen's own entry and exit, 0.3 by default and 0.25 for the
    // pause page, so the screen does not count as arrived or gone while its content is still
    // fading.
    transition->enterParams.time = duration;
    transition->exitParams.time = duration;
    screen->onEnter.AddListener([controller](Vector2 dir) { controller->Enter(dir); }, controller);
    screen->onExit.AddListener([controller](Vector2 dir) { controller->Exit(dir); }, controller);

    RectTransform* content = Stretch(Node("Content", fade));
    content->gameObject()->AddComponent<CanvasGroup>();
    auto* hider = content->gameObject()->AddComponent<UIScreenAlphaHider>();
    // Being shown or hidden is a separate pair of events from entering and leaving, so the hider
    // listens to these and leaves the outer fade alone.
    screen->onShow.AddListener([hider](bool fromEnter) { hider->OnShow(fromEnter); }, hider);
    screen->onHide.AddListener([hider](bool toExit) { hider->OnHide(toExit); }, hider);
    return {screen, content};
}

// A page of its own over the menu: a panel with a title.
Transform* Page(const Component* content, const std::string& title) {
    // Returns the panel, so callers lay out their rows from its centre. At 480 by 640 the panel
    // reaches from -320 to 320 in y, and the title, 60 below the upper edge, is centred at y 260.
    Image* panel = Box(content, "Panel", PANEL);
    Place(panel->rectTransform(), {0.5f, 0.5f}, {0, -20}, {480, 640});
    Place(Label(panel->transform(), "Title", title, 44)->rectTransform(), {0.5f, 1}, {0, -60},
          {440, 70});
    return panel->transform();
}

// --- HUD ---

void SetShown(CanvasGroup* group, bool shown) {
    // Hides through alpha and input flags instead of SetActive, so the object stays active and its
    // components and listeners keep working while nothing is seen. Without the last two flags an
    // invisible control could still be pressed.
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

// Binds a HUD part to its root: shown and hidden at once.
void BindPart(GeneralUiPart& part, RectTransform* root) {
    // Adds the CanvasGroup itself, so the root handed in should not have one yet. The part starts
    // hidden and stays so until its show event fires.
    part.root = root->gameObject();
    auto* group = root->gameObject()->AddComponent<CanvasGroup>();
    SetShown(group, false);
    part.show.AddListener([group] { SetShown(group, true); }, group);
    part.hide.AddListener([group] { SetShown(group, false); }, group);
}

void BuildBackPart(GeneralUI& hud, const Component* parent) {
    // Sits on the same spot as the settings button, 75 right and 48 down from the upper left
    // corner, so a screen should ask for one of the two. It is not bound with BindPart because it
    // fades instead of switching at once.
    Button* button = MakeButton(parent, "Back", "BACK_BTN", {0, 1}, {75, -48}, {120, 60});
    GameObject* go = button->gameObject();
    auto* group = go->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    auto* controller = go->AddComponent<UIObjectTransitionController>();
    auto* fade = go->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = 0.2f;
    fade->exitParams.time = 0.2f;
    auto* back = go->AddComponent<BackButton>();
    button->onClick.Add(back, &BackButton::OnBack);
    hud.back.root = go;
    // The part's events fire on every request; the key changes hands only when it turns.
    auto shown = std::make_shared<bool>(false);
    // Both lambdas share `shown` through the shared_ptr, so it outlives this function. Two show
    // requests in a row give one Enter: the first finds false and enters, the second finds true
    // and just sets the raycasts again.
    hud.back.show.AddListener(
        [controller, group, shown] {
            group->SetBlocksRaycasts(true);
            if (!*shown) controller->Enter();
            *shown = true;
        },
        controller);
    // A hide that comes before the first show finds the flag false, so Exit is not called for a
    // button that has not entered.
    hud.back.hide.AddListener(
        [controller, group, shown] {
            // Taps are cut off at once, ahead of the 0.2 fade, so the button cannot be pressed
            // while it is on its way out.
            group->SetBlocksRaycasts(false);
            if (*shown) controller->Exit();
            *shown = false;
        },
        controller);
}

// A change of the difficulty: a blip under the number that sinks and fades within a second.
void BuildDifficultyChange(GameObject& root) {
    // The negative rise turns the shared floating label downwards, and it starts 20 below its
    // parent's place so that it does not cover the number itself.
    BuildFloatingLabel(root, {.size = {54, 26}, .fontSize = 18, .start = {0, -20}, .rise = -16});
}

// What an avatar cloud's swap cost: it floats up from the slot and fades.
void BuildFadingLabel(GameObject& root, float rise) {
    // The sign of `rise` picks the direction: RegisterWidgets makes the upward label with 60 and
    // the downward one with -60 from this one builder.
    BuildFloatingLabel(root, {.size = {110, 44}, .fontSize = 28, .rise = rise});
}

// A round's phases, where the difficulty tells: the menu and the genie's visits stand their jars
// and price tags where it sits.
bool InRound(const GameState* state) {
    // dynamic_cast on a null pointer gives null, so a change to no state counts as being out of a
    // round. States derived from these three classes count as in a round too.
    return dynamic_cast<const BuildState*>(state) != nullptr ||
           dynamic_cast<const DefendState*>(state) != nullptr ||
           dynamic_cast<const BossState*>(state) != nullptr;
}

// The difficulty level, small at the screen's right edge below the HUD's rows, shown while a
// round is in play.
void BuildDifficultyDisplay(Transform* pauseButton) {
    // The pause button is passed in just to find its parent. The level becomes its sibling, not
    // its child, so hiding the pause part leaves the level to its own rule.
    RectTransform* spot =
        Place(Node("Difficulty", pauseButton->parent()), {1, 1}, {-40, -250}, {70, 30});
    auto* group = spot->gameObject()->AddComponent<CanvasGroup>();
    SetShown(group, false);
    // The state being left does not matter, only the new one. The group was hidden above, so
    // nothing shows until a state change leads into a round.
    GameEventDispatcher::OnStateChanged.AddListener(
        [group](GameState*, GameState* now) { SetShown(group, InRound(now)); }, group);
    auto* display = spot->gameObject()->AddComponent<DificultyUI>();
    display->diffLevelText = Label(spot, "Level", "2", 22, CREAM);
    Stretch(display->diffLevelText->rectTransform());
    display->changeTextsParent = spot->transform();
    // Once looks the template up by name before registering it, so running this builder a second
    // time reuses the first registration.
    display->diffChgUITextTemplate = &scene_parts::Once("DifficultyChange", BuildDifficultyChange);
}

// The plus beside the counters: shown while the counters are detailed (the screens that want the
// store button ask for that), it opens the gems store screen.
void BuildStorePlus(GeneralUiPart& currency, Image* counters, const Template* storeScreen) {
    // Anchored to the right edge of the counters and 26 beyond it; at 44 wide the plus begins 4
    // outside the box and so covers no number.
    Button* plus = MakeButton(counters, "StorePlus", "+", {1, 0.5f}, {26, 0}, {44, 44}, GEM);
    plus->gameObject()->AddComponent<StoreBtn>()->storeScreen = storeScreen;
    // A second group inside the counters' own: the part's show and hide govern the whole box,
    // while detail and simplify govern the plus alone.
    auto* group = plus->gameObject()->AddComponent<CanvasGroup>();
    SetShown(group, false);
    currency.detail.AddListener([group] { SetShown(group, true); }, group);
    currency.simplify.AddListener([group] { SetShown(group, false); }, group);
}

// The main menu's fusion button at the left, under the offer button and clear of the jars.
void BuildFusionButton(GeneralUI& hud, const Component* parent, const Template* mainMenu) {
    Button* button =
        MakeButton(parent, "FusionButton", "FUSION_BTN", {0, 1}, {60, -320}, {110, 56}, GEM);
    auto* toFusion = button->gameObject()->AddComponent<GoToFussionScreenButton>();
    toFusion->mainScreen = mainMenu;
    BindPart(hud.fusion, button->image()->rectTransform());
}

// Makes the HUD's parts under `parent` and hands them to GeneralUI through its GeneralUiPart
// fields. They start hidden; screens name the ones they want in requiredButtons. Parts are
// anchored to the window's upper edge or corners, so their negative y values run downwards from
// there.
void BuildHud(GeneralUI& hud, const Component* parent, const Template* settingsPage,
              const Template* mainMenu, const Template* storeScreen) {
    BuildBackPart(hud, parent);

    Button* settings =
        MakeButton(parent, "Settings", "SETTINGS_BTN", {0, 1}, {75, -48}, {120, 60}, BUTTON_DARK);
    auto* toSettings = settings->gameObject()->AddComponent<SwitchScreenCanvasBtnInMain>();
    toSettings->screen = settingsPage;
    toSettings->mainScreenPrefab = mainMenu;
    BindPart(hud.settings, settings->image()->rectTransform());

    Button* pause = MakeButton(parent, "Pause", "PAUSE_BTN", {1, 1}, {-50, -48}, {70, 60});
    auto* pauseButton = pause->gameObject()->AddComponent<PauseButton>();
    pauseButton->images.push_back({pause->image(), BUTTON, Color::FromRgb(0x9FD36B)});
    pause->onClick.Add(pauseButton, &PauseButton::OnPause);
    BindPart(hud.pause, pause->image()->rectTransform());
    BuildDifficultyDisplay(pause->transform());

    Image* currency = Box(parent, "Currency", Color::FromRgb(0x000000, 0.35f));
    Place(currency->rectTransform(), {0.5f, 1}, {0, -48}, {220, 56});
    // In the 220 wide box the coin spans 11 to 45 from the left and its number 50 to 110. The gem
    // half is laid out from the middle instead: gem at 113 to 143, number at 150 to 210.
    Image* coin = Box(currency->transform(), "Coin", COIN, SpriteShape::Ellipse);
    Place(coin->rectTransform(), {0, 0.5f}, {28, 0}, {34, 34});
    Place(Label(currency->transform(), "Coins", "0", 26, CREAM, TextAnchor::MiddleLeft)
              ->rectTransform(),
          {0, 0.5f}, {80, 0}, {60, 40});
    Image* gem = Box(currency->transform(), "Gem", GEM, SpriteShape::Ellipse);
    Place(gem->rectTransform(), {0.5f, 0.5f}, {18, 0}, {30, 30});
    Place(Label(currency->transform(), "Gems", "0", 26, CREAM, TextAnchor::MiddleLeft)
              ->rectTransform(),
          {0.5f, 0.5f}, {70, 0}, {60, 40});
    BindPart(hud.currency, currency->rectTransform());
    BuildStorePlus(hud.currency, currency, storeScreen);

    // "Best" and the best score beside it; the scene gives the number its height label.
    // Left of centre, clear of the next-unlock display at the right.
    RectTransform* best = Place(Node("BestHeight", parent), {0.5f, 1}, {-50, -100}, {220, 34});
    // The caption is aligned right and the number left, so they meet at the middle whatever their
    // length. Their rectangles end at -4 and begin at 4, which keeps a gap of 8.
    Place(
        Label(best, "Caption", "BEST_HEIGHT", 24, CREAM, TextAnchor::MiddleRight)->rectTransform(),
        {0.5f, 0.5f}, {-55, 0}, {102, 34});
    Place(Label(best, "Value", "", 24, COIN, TextAnchor::MiddleLeft)->rectTransform(), {0.5f, 0.5f},
          {55, 0}, {102, 34});
    BindPart(hud.bestHeight, best);
    // Takes nearly the same place as the best height, 104 against 100 from the top. The two can
    // share it because a screen's `height` field holds a single HeightMode, Best or Partial.
    Text* partial = Label(parent, "PartialHeight", "0", 34);
    Place(partial->rectTransform(), {0.5f, 1}, {0, -104}, {220, 40});
    BindPart(hud.partialHeight, partial->rectTransform());

    // In the 540 wide layout this box spans 380 to 530 from the left, while the best height beside
    // it ends at 330, so the two do not touch although their rows overlap in height.
    Image* unlock = Box(parent, "NextUnlock", Color::FromRgb(0x000000, 0.35f));
    Place(unlock->rectTransform(), {1, 1}, {-85, -108}, {150, 40});
    Stretch(Label(unlock->transform(), "Text", "NEXT_UNLOCK", 20)->rectTransform());
    BindPart(hud.nextUnlock, unlock->rectTransform());

    // Under the settings button, clear of the best height.
    Button* offer =
        MakeButton(parent, "OfferButton", "OFFER_BTN", {0, 1}, {60, -170}, {100, 56}, GEM);
    offer->gameObject()->AddComponent<OfferScreenCanvasBtn>();
    BindPart(hud.specialOffer, offer->image()->rectTransform());

    // Parts whose buttons and displays come with the screens they lead to.
    BuildFusionButton(hud, parent, mainMenu);
    // These parts still need a root and a group for show and hide to act on. The holders cover the
    // whole HUD, so the hidden group's switched-off raycasts also matter: they let taps through to
    // the controls behind.
    for (GeneralUiPart* part : {&hud.heights, &hud.progress, &hud.footer}) {
        BindPart(*part, Stretch(Node("Part", parent)));
    }
}

// --- Main menu ---

void BuildTabBar(ScreenMenu& menu, const Component* parent, const std::array<Transform*, 4>& tabs) {
    RectTransform* bar = Place(Node("TabBar", parent), {0.5f, 0}, {0, 60}, {520, 92});
    bar->gameObject()->AddComponent<Image>()->SetColor(Color::FromRgb(0x000000, 0.4f));
    // The group ties the four toggles together so that one tab is on at a time; without it several
    // check marks could show at once.
    auto* group = bar->gameObject()->AddComponent<ToggleGroup>();
    menu.groupTransform = bar;
    for (size_t i = 0; i < tabs.size(); ++i) {
        Image* back = Box(bar, TAB_NAMES[i], BUTTON_DARK);
        // Four steps of 130 fill the bar's 520: the centres lie at 65, 195, 325 and 455, and a
        // width of 122 leaves gaps of 8.
        Place(back->rectTransform(), {0, 0.5f}, {65 + 130 * static_cast<float>(i), 0}, {122, 76});
        auto* toggle = back->gameObject()->AddComponent<Toggle>();
        Image* check = Box(back->transform(), "On", BUTTON);
        Stretch(check->rectTransform());
        // The mark covers its whole tab, so it must not stand between the pointer and the toggle's
        // own image.
        check->SetRaycastTarget(false);
        toggle->SetGraphic(check);
        toggle->SetGroup(group);
        // Made after the check mark, so the caption is drawn over it and stays readable on the
        // selected tab.
        Stretch(Label(back->transform(), "Caption", TAB_CAPTIONS[i], 21, INK)->rectTransform());
        // The new value is dropped; the menu gets the toggle and can read its state there. The
        // toggle sits on the bar's layer and the menu on another object, hence the menu is named
        // as the listener's owner.
        toggle->onValueChanged.AddListener([&menu, toggle](bool) { menu.OnToggleChange(toggle); },
                                           &menu);
        // Toggles and tabs are filled in step, so one index means a button and the page it brings
        // in.
        menu.toggles.emplace_back(toggle);
        menu.tabs.emplace_back(tabs[i]);
    }
    // Index 1 has to stay the main tab: BuildMenu also places that tab at x 0 and puts the menu's
    // hint on it.
    menu.mainToggle = menu.toggles[1];
}

// The main menu's screen: what the HUD shows over the menu; the tabs belong to the scene.
void BuildMainMenu(GameObject& root) {
    ScreenParts parts = StandardScreen<SimpleScreenCanvas>(root);
    // The requests to the HUD are this screen's real content. Its Fade and Content nodes stay
    // empty, so the tabs on the layer behind remain visible and usable.
    parts.screen->requiredButtons.config = true;
    parts.screen->requiredButtons.currency = true;
    parts.screen->requiredButtons.store = true;
    parts.screen->requiredButtons.specialOffer = true;
    parts.screen->requiredButtons.height = HeightMode::Best;
    parts.screen->requiredButtons.nextUnlock = true;
    parts.screen->screenFocusWiseState = "main";
    parts.screen->requiredButtons.fusion = true;
}

// --- Fusion ---

// How fusion works, on one page over the fusion place.
void BuildFusionTutorialPage(GameObject& root) {
    ScreenParts parts = StandardScreen<SimpleScreenCanvas>(root);
    parts.screen->requiredButtons.back = true;
    // Where the fusion screen has the camera, so the page opens over the fusion place.
    parts.screen->cameraPosition = {0, -1};
    // Made before the page, so it lies behind the panel. It also remains a raycast target, which
    // keeps taps beside the panel from reaching the HUD's background and the scene.
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "FUSION_TUTORIAL_TITLE");
    Text* text = Label(page, "Text", "FUSION_TUTORIAL_TEXT", 26);
    Place(text->rectTransform(), {0.5f, 0.5f}, {0, 0}, {440, 420});
}

// The screen over the fusion platform: the chances, the target rarity, the fuse and clear
// buttons, the parchment to the tutorial page, and the message after a fusion. Low in the window,
// under the platform's slots.
void BuildFusionScreen(GameObject& root, const Template* tutorialPage) {
    // Built without StandardScreen: the widgets hang directly on the root and there is no
    // full-window dim, so the platform in the scene stays in view and its slots can be reached
    // between the widgets.
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    auto* screen = root.AddComponent<FusionScreen>();
    screen->enterDuration = 0.3f;
    screen->exitDuration = 0.3f;
    screen->requiredButtons.back = true;
    screen->requiredButtons.currency = true;
    // Below the main tab, so the menu's tabs are out of view.
    screen->cameraPosition = {0, -1};

    Image* card = Box(root.transform(), "Chances", Color::FromRgb(0x000000, 0.45f));
    Place(card->rectTransform(), {0.5f, 0}, {0, 300}, {500, 96});
    // The card is a backdrop for numbers, so taps on it go through to what is behind.
    card->SetRaycastTarget(false);
    Place(Label(card->transform(), "SuccessCaption", "FUSION_SUCCESS_CHANCE", 22, CREAM,
                TextAnchor::MiddleLeft)
              ->rectTransform(),
          {0.5f, 0.5f}, {-110, 24}, {260, 36});
    // The starting texts, 0% here and 100% for failure, agree with each other, so the card reads
    // sensibly before the screen writes its first numbers.
    screen->fusionProbLabel = Label(card->transform(), "SuccessProb", "0%", 26, COIN);
    Place(screen->fusionProbLabel->rectTransform(), {0.5f, 0.5f}, {60, 24}, {90, 36});
    Place(Label(card->transform(), "FailCaption", "FUSION_FAIL_CHANCE", 22, CREAM,
                TextAnchor::MiddleLeft)
              ->rectTransform(),
          {0.5f, 0.5f}, {-110, -20}, {260, 36});
    screen->fusionFailProbLabel = Label(card->transform(), "FailProb", "100%", 26, CREAM);
    Place(screen->fusionFailProbLabel->rectTransform(), {0.5f, 0.5f}, {60, -20}, {90, 36});
    screen->fusionRarityLabel = Label(card->transform(), "Rarity", "Basic", 24, GEM);
    Place(screen->fusionRarityLabel->rectTransform(), {0.5f, 0.5f}, {180, 2}, {130, 40});

    Button* fuse =
        MakeButton(root.transform(), "FuseButton", "FUSE_BTN", {0.5f, 0}, {60, 180}, {240, 80});
    auto* fuseButton = fuse->gameObject()->AddComponent<FusionButton>();
    // FusionButton and ClearFussionButton each get a group on their own button, so one can be
    // dimmed or blocked without the other.
    fuseButton->canvasGroup = fuse->gameObject()->AddComponent<CanvasGroup>();
    // A node of no size pinned to the button's upper right corner, with its coin counterpart at
    // the upper left. They serve as places for the price, not as something drawn.
    fuseButton->gemsRoot =
        Place(Node("GemsPrice", fuse->transform()), {1, 1}, {0, 0}, {0, 0})->transform();
    fuseButton->coinsRoot =
        Place(Node("CoinsPrice", fuse->transform()), {0, 1}, {0, 0}, {0, 0})->transform();
    fuse->onClick.Add(fuseButton, &FusionButton::Fuse);
    // Spans -230 to -90 around the window's middle, and the fuse button spans -60 to 180, so 30
    // remain between the two for a finger that misses.
    Button* clear = MakeButton(root.transform(), "ClearButton", "CLEAR_BTN", {0.5f, 0}, {-160, 180},
                               {140, 70}, BUTTON_DARK);
    auto* clearButton = clear->gameObject()->AddComponent<ClearFussionButton>();
    clearButton->canvasGroup = clear->gameObject()->AddComponent<CanvasGroup>();
    clear->onClick.Add(clearButton, &ClearFussionButton::Clear);
    Button* parchment = MakeButton(root.transform(), "FusionParchment", "FUSION_HOW_BTN", {0.5f, 0},
                                   {190, 378}, {130, 48}, BUTTON_DARK);
    auto* howTo = parchment->gameObject()->AddComponent<FusionParchment>();
    howTo->fusionTutorial = tutorialPage;
    parchment->onClick.Add(howTo, &FusionParchment::AddFusionTutorialScreen);

    // The three messages share one place and start inactive, so the screen should have one of
    // their roots active at a time. The lambda holds `root` by reference, which is fine as it is
    // used just within this function.
    auto message = [&root](const char* name, const char* text) {
        Image* panel = Box(root.transform(), name, Color::FromRgb(0x000000, 0.6f));
        Place(panel->rectTransform(), {0.5f, 0.5f}, {0, 150}, {460, 90});
        panel->SetRaycastTarget(false);
        Stretch(Label(panel->transform(), "Text", text, 30)->rectTransform());
        panel->gameObject()->SetActive(false);
        return panel;
    };
    Image* success = message("SuccessMessage", "FUSION_SUCCESS");
    // The message is already inactive, so the search has to be told to include inactive objects;
    // without `true` it would find no label to move. Raising the text by 18 makes room for the
    // avatar's name 22 below the middle.
    success->GetComponentInChildren<Text>(true)->rectTransform()->SetAnchoredPosition({0, 18});
    screen->successAvNameLabel = Label(success->transform(), "AvatarName", "", 28, COIN);
    Place(screen->successAvNameLabel->rectTransform(), {0.5f, 0.5f}, {0, -22}, {440, 40});
    screen->successRoot = success->gameObject();
    screen->failRoot = message("FailMessage", "FUSION_FAILED")->gameObject();
    screen->refundRoot = message("RefundMessage", "FUSION_REFUNDED")->gameObject();
}

// The main tab's hint just above the tab bar, clear of the crew on the tower's top; shown only
// while the main menu is the screen switched to.
void BuildTitle(const Component* tab, const Template* mainMenu) {
    RectTransform* title = Stretch(Node("Title", tab));
    auto* group = title->gameObject()->AddComponent<CanvasGroup>();
    // The title node covers the whole tab, so it must not block raycasts even while visible, or
    // nothing below it on the tab could be pressed.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    Text* hint = Label(title, "Hint", "MENU_HINT", 24);
    Place(hint->rectTransform(), {0.5f, 0}, {0, 128}, {500, 40});
    // Once play has begun from the genie the menu's hint has done its job.
    auto* hintRule = hint->gameObject()->AddComponent<HideOrShowOnPlayState>();
    hintRule->mode = HideOrShowOnPlayState::HideOrShow::Hide;
    // Two rules act on different objects: this receiver sets the alpha of the title node, the rule
    // above works on the hint inside it. The hint is seen only when both agree.
    auto* receiver = title->gameObject()->AddComponent<ScreenCanvasSwitcherReceiver>();
    receiver->listeningScreens = {mainMenu};
    receiver->containEv.AddListener([group] { group->SetAlpha(1); }, group);
    receiver->noContainEv.AddListener([group] { group->SetAlpha(0); }, group);
}

// The tab contents under the screens and the tab bar over them, with the menu that switches them.
void BuildMenu(const Component* tabsLayer, const Component* barLayer, const Template* settingsPage,
               const Template* progressPage, const Template* mainMenu,
               const Template* storeScreen) {
    auto* menu = tabsLayer->gameObject()->AddComponent<ScreenMenu>();
    menu->slideDuration = 0.45f;
    menu->slideCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    menu->buttonsAnimDuration = 0.4f;
    // The bar is centred 60 above the window's foot and is 92 high, so its upper edge is at 106;
    // moving it by 160 leaves 54 to spare.
    menu->buttonsAnimVerticalDisplacement = 160; // the whole bar goes below the window
    RectTransform* tabsRoot = Stretch(Node("Tabs", tabsLayer));
    // The tabs hang under one root, so the menu can move the row as a whole while each tab keeps
    // its offset within it.
    menu->screensRoot = tabsRoot->transform();
    std::array<Transform*, 4> tabs{};
    for (size_t i = 0; i < tabs.size(); ++i) {
        RectTransform* tab = Stretch(Node(TAB_NAMES[i], tabsRoot));
        // Offsets count from the main tab: Options stands at -540, Main at 0, Shop at 540 and
        // Collection at 1080. With the root at 0 the main tab is therefore the one in view.
        tab->SetAnchoredPosition({TAB_WIDTH * (static_cast<float>(i) - 1), 0});
        Image* tint = Box(tab, "Tint", TAB_TINTS[i], SpriteShape::Rectangle);
        Stretch(tint->rectTransform());
        // The tint fills the tab. As a raycast target it would catch the taps meant for the jars
        // and the rest of the scene behind the menu.
        tint->SetRaycastTarget(false);
        tabs[i] = tab->transform();
    }

    BuildTitle(tabs[1], mainMenu);
    // The tabs' titles sit under the game's title and the crew on the tower's top, which stay
    // over every tab.
    Place(Label(tabs[0], "Title", "TAB_OPTIONS", 48)->rectTransform(), {0.5f, 1}, {0, TAB_TITLE_Y},
          {500, 70});
    // The three buttons of this tab stand 72 apart, at 15, -57 and -129; with a height of 60 that
    // leaves 12 between them. A fourth would follow at -201.
    Button* settings =
        MakeButton(tabs[0], "SettingsButton", "SETTINGS_BTN", {0.5f, 0.5f}, {0, 15}, {260, 60});
    auto* toSettings = settings->gameObject()->AddComponent<SwitchScreenCanvasBtnInMain>();
    toSettings->screen = settingsPage;
    // The menu's template goes along with the target, because this kind of button needs to know
    // which screen counts as the main one. The settings button in the HUD is set up the same way.
    toSettings->mainScreenPrefab = mainMenu;
    Button* help = MakeButton(tabs[0], "HelpButton", "HELP_BTN", {0.5f, 0.5f}, {0, -57}, {260, 60});
    help->onClick.Add(help->gameObject()->AddComponent<HelpDialogButton>(),
                      &HelpDialogButton::OnClick);
    Button* progress =
        MakeButton(tabs[0], "ProgressButton", "PROGRESS_BTN", {0.5f, 0.5f}, {0, -129}, {260, 60});
    auto* toProgress = progress->gameObject()->AddComponent<SwitchScreenCanvasBtnInMain>();
    toProgress->screen = progressPage;
    toProgress->mainScreenPrefab = mainMenu;
    Place(Label(tabs[2], "Title", "TAB_SHOP", 48)->rectTransform(), {0.5f, 1}, {0, TAB_TITLE_Y},
          {500, 70});
    // Low on the tab, clear of the swipes that change tabs.
    Button* gems = MakeButton(tabs[2], "GemsStoreButton", "GEMS_STORE_BTN", {0.5f, 0.5f}, {0, -160},
                              {300, 80}, GEM);
    StoreBtn* toStore = gems->gameObject()->AddComponent<StoreBtn>();
    toStore->storeScreen = storeScreen;
    // Marks this way into the store. The plus in the HUD uses the same component but leaves the
    // field at its default, so the two can be told apart.
    toStore->origin = "shop";
    // The collection tab's page steps aside while the gallery it opens is shown.
    RectTransform* collection = Stretch(Node("Content", tabs[3]));
    // The group sits on the content node, not on the tab, so the tab's tint stays while the title
    // and the button step aside.
    auto* collectionGroup = collection->gameObject()->AddComponent<CanvasGroup>();
    Place(Label(collection, "Title", "TAB_COLLECTION", 48)->rectTransform(), {0.5f, 1},
          {0, TAB_TITLE_Y}, {500, 70});
    // Low on the page, clear of the swipes that turn the tabs across its middle.
    Button* gallery =
        MakeButton(collection, "GalleryButton", "GALLERY_BTN", {0.5f, 0.5f}, {0, -200}, {260, 70});
    auto* toGallery = gallery->gameObject()->AddComponent<SwitchScreenCanvasBtnInMain>();
    // The receiver below asks for the same template. The button's target and the listened-to
    // screen must be one and the same, or the page would stay visible under the gallery.
    toGallery->screen = &AvatarGalleryScreenTemplate();
    toGallery->mainScreenPrefab = mainMenu;
    auto* aside = collection->gameObject()->AddComponent<ScreenCanvasSwitcherReceiver>();
    aside->listeningScreens = {&AvatarGalleryScreenTemplate()};
    aside->containEv.AddListener([collectionGroup] { SetShown(collectionGroup, false); },
                                 collectionGroup);
    aside->noContainEv.AddListener([collectionGroup] { SetShown(collectionGroup, true); },
                                   collectionGroup);

    // Comes last because it pairs its toggles with the finished tabs. It builds on another layer,
    // which keeps the bar in front of the screens.
    BuildTabBar(*menu, barLayer, tabs);
}

void SetShelfPricesActive(bool active) {
    // The genie is looked up at the moment of the call. If there is none, or it has no jars yet,
    // the request is dropped and not remembered for later.
    Genie* genie = Genie::currentGenie.get();
    if (genie != nullptr && genie->vases != nullptr) genie->vases->SetPricesActive(active);
}

// The shelf's price tags belong to the main menu's view: the pages over the menu hide them and
// the menu shows them again when it comes back.
void BuildShelfPrices(const Component* parent, std::vector<const Template*> pages,
                      const Template* mainMenu) {
    // An object that draws nothing and just carries two receivers. Both use containEv alone:
    // leaving a page does not bring the prices back, the menu's return does, so going from
    // settings on to the credits does not make them flash up.
    GameObject* go = GameObject::Create("ShelfPrices");
    go->transform()->SetParent(parent->transform(), false);
    auto* hide = go->AddComponent<ScreenCanvasSwitcherReceiver>();
    hide->listeningScreens = std::move(pages);
    hide->containEv.AddListener([] { SetShelfPricesActive(false); }, hide);
    auto* show = go->AddComponent<ScreenCanvasSwitcherReceiver>();
    show->listeningScreens = {mainMenu};
    show->containEv.AddListener([] { SetShelfPricesActive(true); }, show);
}

// A settings toggle: its check mark, a dark veil over the row, shows while it is on, and settings
// toggles are on when their feature is off.
Toggle* MakeToggle(const Component* parent, const char* name, const std::string& caption,
                   Vector2 position) {
    Image* back = Box(parent, name, BUTTON);
    Place(back->rectTransform(), {0.5f, 0.5f}, position, {210, 48});
    // Gets no ToggleGroup, unlike the tabs, so the settings switch independently of each other.
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    Image* check = Box(back->transform(), "Off", Color::FromRgb(0x000000, 0.45f));
    Stretch(check->rectTransform());
    check->SetRaycastTarget(false);
    toggle->SetGraphic(check);
    back->gameObject()->AddComponent<ButtonSFX>();
    // Made after the veil, so the caption stays at full strength while the row behind it is
    // darkened.
    Stretch(Label(back->transform(), "Caption", caption, 22, INK)->rectTransform());
    return toggle;
}

// T needs a `label` field that takes a Text. The other toggles do without this helper because
// their caption is fixed.
template <class T>
void AudioToggle(const Component* parent, const char* name, Vector2 position) {
    Toggle* toggle = MakeToggle(parent, name, "", position);
    // The component writes its caption itself: the setting's name and its state.
    toggle->gameObject()->AddComponent<T>()->label = toggle->GetComponentInChildren<Text>();
}

// The menu's pages and the places in the sky away from the genie (the gallery, fusion) have no
// crew to start a run with: its ready button hides while one is open and comes back with the
// menu.
void BuildGenieReadyHider(const Component* parent, std::vector<const Template*> screens,
                          const Template* mainMenu) {
    GameObject* go = GameObject::Create("GenieReadyHider");
    go->transform()->SetParent(parent->transform(), false);
    auto* hide = go->AddComponent<ScreenCanvasSwitcherReceiver>();
    hide->listeningScreens = std::move(screens);
    hide->containEv.AddListener(
        [] {
            // Looked up each time the event fires, so no panel has to exist while the interface is
            // being built, and a later one is found as well. The button may be missing too, hence
            // the second check.
            GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
            if (panel != nullptr && panel->readyButton != nullptr)
                panel->readyButton->SetActive(false);
        },
        hide);
    auto* show = go->AddComponent<ScreenCanvasSwitcherReceiver>();
    show->listeningScreens = {mainMenu};
    show->containEv.AddListener(
        [] {
            // The panel is asked to decide for itself instead of simply being switched on: a menu
            // that comes back does not by itself mean that the button belongs there.
            if (GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get()) panel->CheckReadyButton();
        },
        show);
}

// Needs the templates its buttons lead to, so those are registered before this page. Its rows are
// placed from the panel's centre by hand; moving one means checking its neighbours.
void BuildSettingsPage(GameObject& root, const Template* aboutPage, const Template* creditsPage,
                       const Template* socialPage) {
    ScreenParts parts = StandardScreen<SettingsScreen>(root);
    parts.screen->requiredButtons.back = true;
    parts.screen->requiredButtons.currency = true;
    parts.screen->cameraPosition = {0, -1};
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "SETTINGS_TITLE");
    // Two columns of rows between the title and the swipe hint.
    constexpr float LEFT = -112;
    // Rows are 210 wide, so the left column spans -217 to -7 and the right one 7 to 217, within
    // the panel's 240 on either side.
    constexpr float RIGHT = 112;
    // Toggle rows are 48 high and 56 apart, at 186 and 130, which leaves 8 between them.
    AudioToggle<SoundButton>(page, "SoundToggle", {LEFT, 186});
    AudioToggle<MusicButton>(page, "MusicToggle", {RIGHT, 186});
    MakeToggle(page, "NotificationsToggle", "NOTIFICATIONS_BTN", {LEFT, 130})
        ->gameObject()
        ->AddComponent<NotificationsButton>();
    MakeToggle(page, "CloudToggle", "CLOUD_SAVE_BTN", {RIGHT, 130})
        ->gameObject()
        ->AddComponent<CloudToggle>();
    // The page's first buttons keep their places; the new ones fill the sides and the foot.
    Button* about = MakeButton(page, "AboutButton", "ABOUT_BTN", {0.5f, 0.5f}, {0, 60}, {260, 70});
    // A plain switch button, without the main menu's template: this page is itself opened over the
    // menu, so its links lead from page to page.
    about->gameObject()->AddComponent<SwitchScreenCanvasBtn>()->screen = aboutPage;
    Button* help = MakeButton(page, "HelpButton", "HELP_BTN", {0.5f, 0.5f}, {0, -40}, {260, 70});
    help->onClick.Add(help->gameObject()->AddComponent<HelpDialogButton>(),
                      &HelpDialogButton::OnClick);
    Button* language = MakeButton(page, "LanguageButton", "", {0.5f, 0.5f}, {0, -140}, {260, 70});
    auto* languageButton = language->gameObject()->AddComponent<LanguageButton>();
    // The button was made with an empty caption; LanguageButton gets the label to write into.
    languageButton->label = language->GetComponentInChildren<Text>();
    language->onClick.Add(languageButton, &LanguageButton::Change);
    // A side button centred at 186 spans 138 to 234. The middle buttons end at 130 and the panel
    // at 240, so there are 8 and 6 to spare and no room for anything wider.
    const Vector2 side{96, 70};
    Button* feedback =
        MakeButton(page, "FeedbackButton", "FEEDBACK_BTN", {0.5f, 0.5f}, {-186, -40}, side);
    feedback->gameObject()->AddComponent<CanvasGroup>();
    feedback->onClick.Add(feedback->gameObject()->AddComponent<FeedbackBtn>(),
                          &FeedbackBtn::GoToFeedbackWeb);
    Button* more =
        MakeButton(page, "MoreGamesButton", "MORE_GAMES_BTN", {0.5f, 0.5f}, {186, -40}, side);
    more->onClick.Add(more->gameObject()->AddComponent<MoreGamesButtom>(),
                      &MoreGamesButtom::OpenMoreGames);
    Button* social = MakeButton(page, "SocialButton", "SOCIAL_BTN", {0.5f, 0.5f}, {186, 60}, side);
    social->gameObject()->AddComponent<SwitchScreenCanvasBtn>()->screen = socialPage;
    // The same size as a toggle row, so these two line up with the columns above. At y -206 they
    // reach up to -182, just clear of the language button, which ends at -175.
    const Vector2 half{210, 48};
    Button* credits =
        MakeButton(page, "CreditsButton", "CREDITS_BTN", {0.5f, 0.5f}, {LEFT, -206}, half);
    credits->gameObject()->AddComponent<SwitchScreenCanvasBtn>()->screen = creditsPage;
    Button* reset = MakeButton(page, "ResetButton", "RESET_BTN", {0.5f, 0.5f}, {RIGHT, -206}, half,
                               BUTTON_DARK);
    reset->onClick.Add(reset->gameObject()->AddComponent<ResetGameButton>(),
                       &ResetGameButton::ResetGame);
    Place(Label(page, "Swipe", "SWIPE_BACK_HINT", 22)->rectTransform(), {0.5f, 0}, {0, 60},
          {440, 40});
    auto* gesture = root.AddComponent<SwitchScreenGesture>();
    // No target screen is named for the swipe to the right. The hint at the page's foot promises
    // the way back, so the two have to change together.
    gesture->right = {true, true, nullptr};
}

// Three rows of a caption and the number the screen fills in on entry.
void BuildProgressPage(GameObject& root) {
    ScreenParts parts = StandardScreen<ProgressScreen>(root);
    // StandardScreen has just put a ProgressScreen on the root, so the downcast returns that same
    // object. With a different type argument above, this cast would be undefined behaviour.
    auto* screen = static_cast<ProgressScreen*>(parts.screen);
    screen->requiredButtons.back = true;
    screen->requiredButtons.currency = true;
    screen->cameraPosition = {0, -1};
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "PROGRESS_TITLE");
    // Each row names its caption and the screen field that is to hold its number, so the loop can
    // store the label through the pointer. A new row needs a Ref<Text> field in the screen to go
    // with it.
    const std::array<std::pair<const char*, engine::Ref<Text>*>, 3> rows{{
        {"PROGRESS_HEIGHT", &screen->towerHeight},
        {"PROGRESS_UNLOCKS", &screen->charUnlocks},
        {"PROGRESS_BEST", &screen->bestScore},
    }};
    // Captions land at 110, -20 and -150, and each number 48 below its caption, at 62, -68 and
    // -198. A fourth row at this spacing would run into the panel's lower edge.
    float y = 110;
    for (const auto& [caption, value] : rows) {
        Place(Label(page, caption, caption, 28)->rectTransform(), {0.5f, 0.5f}, {0, y}, {440, 40});
        Text* number = Label(page, "Value", "", 44);
        Place(number->rectTransform(), {0.5f, 0.5f}, {0, y - 48}, {440, 56});
        *value = number;
        y -= 130;
    }
    auto* gesture = root.AddComponent<SwitchScreenGesture>();
    gesture->right = {true, true, nullptr};
}

// --- The social corner ---

constexpr Color GOLD = Color::FromRgb(0xF5C542);
// The distance from row to row, not the height drawn: BuildFriendRow makes a row 6 lower, 38 in
// all. The scroll takes this value as its slot height, so the two must stay the same number.
constexpr float FRIEND_ROW_HEIGHT = 44;

// A fade of its own, so a list row or an info panel can cascade in and out.
UIObjectTransitionController* AddFade(GameObject* go, float time) {
    // Starts at alpha 0, so the object is invisible until Enter is called on its controller. It
    // adds the CanvasGroup too; do not add another beforehand.
    go->AddComponent<CanvasGroup>()->SetAlpha(0);
    auto* controller = go->AddComponent<UIObjectTransitionController>();
    auto* fade = go->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = time;
    fade->exitParams.time = time;
    return controller;
}

// One row of the friends' list: place, picture, name and best height; an empty look of its own.
void BuildFriendRow(GameObject& root) {
    Place(RectTransform::Require(&root), {0.5f, 0.5f}, {0, 0}, {300, FRIEND_ROW_HEIGHT - 6});
    auto* item = root.AddComponent<ScoreListItem>();
    root.AddComponent<LeaderboardsSlot>();
    AddFade(&root, 0.25f);
    item->selfScale = 1.05f;
    // The whole row is handed over for scaling, so its picture and texts grow together with its
    // background.
    item->transfToScale = root.transform();

    // Full and Empty cover the same rectangle and are given to the item as objects, so it can show
    // one and hide the other. Both have a rank label at the same spot, which keeps the place
    // number still when the look changes.
    Image* full = Box(root.transform(), "Full", Color::FromRgb(0x1F3A60));
    Stretch(full->rectTransform());
    item->Full = full->gameObject();
    item->imageSelf = Box(full->transform(), "Self", Color::FromRgb(0xF2A541, 0.45f));
    Stretch(item->imageSelf->rectTransform());
    // Made before the rank text and at the same place, so the number is drawn on top of the disc.
    item->imageFirst = Box(full->transform(), "First", GOLD, SpriteShape::Ellipse);
    Place(item->imageFirst->rectTransform(), {0, 0.5f}, {18, 0}, {28, 28});
    item->rankText = Label(full->transform(), "Rank", "", 22, INK);
    Place(item->rankText->rectTransform(), {0, 0.5f}, {18, 0}, {28, 28});
    item->playerPhoto = Box(full->transform(), "Photo", CREAM, SpriteShape::Ellipse);
    Place(item->playerPhoto->rectTransform(), {0, 0.5f}, {56, 0}, {32, 32});
    item->nameText = Label(full->transform(), "Name", "", 22, CREAM, TextAnchor::MiddleLeft);
    Place(item->nameText->rectTransform(), {0, 0.5f}, {170, 0}, {160, 34});
    item->scoreText = Label(full->transform(), "Score", "", 22, COIN, TextAnchor::MiddleRight);
    Place(item->scoreText->rectTransform(), {1, 0.5f}, {-34, 0}, {60, 34});

    Image* empty = Box(root.transform(), "Empty", Color::FromRgb(0x1F3A60, 0.4f));
    Stretch(empty->rectTransform());
    item->Empty = empty->gameObject();
    item->rankEmpty = Label(empty->transform(), "Rank", "", 22, CREAM);
    Place(item->rankEmpty->rectTransform(), {0, 0.5f}, {18, 0}, {28, 28});
}

// Two faces of one control: the first shown while `first` holds, the other otherwise.
std::pair<Button*, Button*> TwoFaces(Transform* page, const char* name, const char* first,
                                     const char* second, Vector2 position, Vector2 size) {
    // Both buttons fill the holder, and the second starts inactive so that one shows. The face's
    // text key also serves as its object name, so the two keys should differ.
    RectTransform* holder = Node(name, page);
    Place(holder, {0.5f, 0.5f}, position, size);
    Button* a = MakeButton(holder, first, first, {0.5f, 0.5f}, {0, 0}, size);
    Button* b = MakeButton(holder, second, second, {0.5f, 0.5f}, {0, 0}, size, BUTTON_DARK);
    b->gameObject()->SetActive(false);
    return {a, b};
}

void BuildSocialPage(GameObject& root) {
    ScreenParts parts = StandardScreen<SimpleScreenCanvas>(root);
    parts.screen->requiredButtons.back = true;
    // One step further down than the settings page at {0, -1}, from which this page is opened. The
    // about and credits pages use the same step.
    parts.screen->cameraPosition = {0, -2};
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "SOCIAL_TITLE");

    auto [login, logout] =
        TwoFaces(page, "SocialLogin", "SOCIAL_LOGIN_BTN", "SOCIAL_LOGOUT_BTN", {0, 200}, {220, 50});
    // The component goes on the holder, not on a face. The faces are switched off in turn, and a
    // component on an inactive object would stop running along with it.
    auto* loginButton =
        login->transform()->parent()->gameObject()->AddComponent<FacebookLoginButton>();
    loginButton->login = login->gameObject();
    loginButton->logout = logout->gameObject();
    // Both faces call the same method, so it has to tell logging in from logging out by the
    // present state, not by which button was pressed.
    login->onClick.Add(loginButton, &FacebookLoginButton::OnClick);
    logout->onClick.Add(loginButton, &FacebookLoginButton::OnClick);

    // The rows: the best at the top, the list resting on the player's own.
    RectTransform* list = Node("Friends", page);
    // Just one row high: the rectangle marks where the list rests, and the rows spread out above
    // and below it.
    Place(list, {0.5f, 0.5f}, {-60, -40}, {300, FRIEND_ROW_HEIGHT});
    auto* scores = list->gameObject()->AddComponent<ScoreList>();
    scores->rowTemplate = &scene_parts::Once("FriendRow", BuildFriendRow);
    scores->listParent = list->transform();
    auto* scroll = list->gameObject()->AddComponent<LeaderboardScroll>();
    scroll->invertedList = true;
    scroll->slotHeight = FRIEND_ROW_HEIGHT;
    // Two row heights, 88. It is written in terms of the constant so that it follows when the rows
    // change size.
    scroll->slotCenterDistance = 2 * FRIEND_ROW_HEIGHT;
    scroll->noSelectedSlotScale = 0.9f;
    // The selected row grows from 38 to 41.8, still under the 44 from row to row, so it does not
    // cover its neighbours.
    scroll->selectedSlotScale = 1.1f;
    auto* tab = list->gameObject()->AddComponent<LeaderboardTabFB>();
    tab->scoreList = scores;
    Text* loading = Label(page, "Loading", "SOCIAL_LOADING", 20);
    Place(loading->rectTransform(), {0.5f, 0.5f}, {0, 150}, {300, 30});
    // Starts inactive; the tab holds the object and can switch it on while it waits for scores.
    loading->gameObject()->SetActive(false);
    tab->loading = loading->gameObject();

    // Beside the list while it rests: the centred row's name and height.
    RectTransform* info = Node("Info", page);
    Place(info, {0.5f, 0.5f}, {170, -40}, {120, 80});
    // AddFade leaves the panel at alpha 0, so the name and height beside the list are unseen until
    // the scroll brings them in.
    scroll->visiblesOnStaySelected.emplace_back(AddFade(info->gameObject(), 0.2f));
    scroll->userNameLabel = Label(info, "UserName", "", 20);
    Place(scroll->userNameLabel->rectTransform(), {0.5f, 0.5f}, {0, 18}, {120, 30});
    // The two labels get groups of their own inside the faded panel, so their alpha can change
    // without touching the panel's fade.
    scroll->userNameLabel->gameObject()->AddComponent<CanvasGroup>();
    scroll->towerHeightLabel = Label(info, "TowerHeight", "", 30, COIN);
    Place(scroll->towerHeightLabel->rectTransform(), {0.5f, 0.5f}, {0, -18}, {120, 36});
    scroll->towerHeightLabel->gameObject()->AddComponent<CanvasGroup>();
    // Initialize runs on every entry and ahead of Enter, so the list is set up for the current
    // rows before they come in. Swapping the two would bring in rows from before.
    parts.screen->onEnter.AddListener(
        [scroll](Vector2) {
            scroll->Initialize();
            scroll->Enter();
        },
        scroll);
    parts.screen->onExit.AddListener([scroll](Vector2) { scroll->Exit(); }, scroll);

    auto [share, shared] = TwoFaces(page, "SocialShare", "SOCIAL_SHARE_BTN", "SOCIAL_SHARE_ON",
                                    {-110, -250}, {200, 44});
    auto* shareButton =
        share->transform()->parent()->gameObject()->AddComponent<FacebookShareButton>();
    // The names of these two fields tell which face is which: the first offers to turn sharing on,
    // the second shows that it is on.
    shareButton->logInRoot = share->gameObject();
    shareButton->logOutRoot = shared->gameObject();
    // Unlike the login above, each face has a method of its own, so the pairing of button and
    // method matters here.
    share->onClick.Add(shareButton, &FacebookShareButton::OnClickLogin);
    shared->onClick.Add(shareButton, &FacebookShareButton::OnClickLogout);
    Button* like =
        MakeButton(page, "SocialLike", "SOCIAL_LIKE_BTN", {0.5f, 0.5f}, {110, -250}, {200, 44});
    like->onClick.Add(like->gameObject()->AddComponent<FacebookLike>(),
                      &FacebookLike::OnFacebookLikeButton);

    // The last row of the page: three buttons of 140 at -150, 0 and 150, with gaps of 10. At y
    // -298 and 40 high it ends at -318, just 2 inside the panel's lower edge.
    auto [signIn, signOut] = TwoFaces(page, "GameServices", "GAME_SERVICES_SIGN_IN",
                                      "GAME_SERVICES_SIGN_OUT", {-150, -298}, {140, 40});
    auto* gsButton =
        signIn->transform()->parent()->gameObject()->AddComponent<GameServicesButton>();
    gsButton->login = signIn->gameObject();
    gsButton->logout = signOut->gameObject();
    signIn->onClick.Add(gsButton, &GameServicesButton::OnClick);
    signOut->onClick.Add(gsButton, &GameServicesButton::OnClick);
    Button* board =
        MakeButton(page, "Leaderboard", "LEADERBOARD_BTN", {0.5f, 0.5f}, {0, -298}, {140, 40});
    board->onClick.Add(board->gameObject()->AddComponent<LeaderboardButton>(),
                       &LeaderboardButton::OpenLeaderboardButton);
    Button* trophies =
        MakeButton(page, "Achievements", "ACHIEVEMENTS_BTN", {0.5f, 0.5f}, {150, -298}, {140, 40});
    trophies->onClick.Add(trophies->gameObject()->AddComponent<OpenAchievements>(),
                          &OpenAchievements::Open);
}

// A friend's marker beside the tower: their place and picture.
void BuildFriendMarker(GameObject& root) {
    Place(RectTransform::Require(&root), {0.5f, 0.5f}, {170, 0}, {120, 40});
    // A marker appears beside the tower during play, so it must let taps through to the game.
    root.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    auto* marker = root.AddComponent<RankingHUDElement>();
    Image* back = Box(root.transform(), "Back", Color::FromRgb(0x1F3A60, 0.85f));
    Stretch(back->rectTransform());
    marker->picture = Box(root.transform(), "Picture", CREAM, SpriteShape::Ellipse);
    Place(marker->picture->rectTransform(), {0, 0.5f}, {20, 0}, {32, 32});
    marker->rankText = Label(root.transform(), "Rank", "", 22);
    Place(marker->rankText->rectTransform(), {0, 0.5f}, {76, 0}, {72, 34});
}

// The trigger plays the prize state once, from whatever state is current, and its exit time of 1
// leads back to Idle when the 1.5 have run out. The states hold no curves, so they give the timing
// and nothing that moves.
std::shared_ptr<const AnimatorController> PrizeAnimator() {
    // A function-local static is built on the first call and then shared, so the animators use one
    // controller instead of a copy each.
    static const auto controller = AnimatorController::Create(
        {.name = "FriendPrize",
         .parameters = {{.name = RankingHUDPrize::GIVE_PRIZE,
                         .type = AnimatorParameterType::Trigger}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Idle", .length = 1, .loop = true},
                                {.name = RankingHUDPrize::GIVE_PRIZE, .length = 1.5f}},
                     .transitions = {{.from = AnimatorTransition::kAnyState,
                                      .to = RankingHUDPrize::GIVE_PRIZE,
                                      .conditions = {{.parameter = RankingHUDPrize::GIVE_PRIZE}}},
                                     {.from = RankingHUDPrize::GIVE_PRIZE,
                                      .to = "Idle",
                                      .hasExitTime = true,
                                      .exitTime = 1}}}}});
    return controller;
}

void BuildRankingHUD(const Component* parent) {
    // The order here is deliberate: the prize is complete first, then the HUD component is added
    // to an inactive root, and the root is switched on at the end.
    RectTransform* root = Stretch(Node("Ranking", parent));
    RectTransform* prizeRoot = Node("FriendPrize", root);
    Place(prizeRoot, {0.5f, 0.5f}, {0, 220}, {300, 110});
    // Shows only: taps go through to the game.
    auto* prizeGroup = prizeRoot->gameObject()->AddComponent<CanvasGroup>();
    // Unseen at first; the prize component has the object and its animator to bring it out when a
    // friend is passed.
    prizeGroup->SetAlpha(0);
    prizeGroup->SetBlocksRaycasts(false);
    prizeRoot->gameObject()->AddComponent<Animator>()->SetRuntimeAnimatorController(
        PrizeAnimator());
    auto* prize = prizeRoot->gameObject()->AddComponent<RankingHUDPrize>();
    Stretch(Box(prizeRoot, "Back", Color::FromRgb(0x1F3A60, 0.9f))->rectTransform());
    prize->trophyImage = Box(prizeRoot, "Trophy", GOLD, SpriteShape::Ellipse);
    Place(prize->trophyImage->rectTransform(), {0, 0.5f}, {55, 0}, {70, 70});
    // These are tints and not pictures: the trophy is one ellipse that takes one of the six
    // colours.
    prize->trophySprites = {GOLD,
                            Color::FromRgb(0xC0C0C8),
                            Color::FromRgb(0xCD7F32),
                            Color::FromRgb(0x6C8EBF),
                            Color::FromRgb(0x6AA84F),
                            Color::FromRgb(0x8E7CC3)};
    Place(Label(prizeRoot, "Caption", "FRIEND_PASSED", 26)->rectTransform(), {0.5f, 0.5f}, {40, 22},
          {200, 36});
    prize->passedScoreText = Label(prizeRoot, "PassedScore", "", 34, COIN);
    Place(prize->passedScoreText->rectTransform(), {0.5f, 0.5f}, {40, -22}, {200, 40});

    // Made before the markers, which it makes as it wakes.
    root->gameObject()->SetActive(false);
    auto* hud = root->gameObject()->AddComponent<RankingHUD>();
    hud->prize = prize;
    hud->elementPrefab = &scene_parts::Once("FriendMarker", BuildFriendMarker);
    // The HUD wakes here, with its prize and marker template set. Had the root been active when
    // the component was added, it would have woken with both still empty.
    root->gameObject()->SetActive(true);
}

void BuildAboutPage(GameObject& root) {
    ScreenParts parts = StandardScreen<SimpleScreenCanvas>(root);
    parts.screen->requiredButtons.back = true;
    parts.screen->cameraPosition = {0, -2};
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "ABOUT_TITLE");
    Text* text = Label(page, "Text", "ABOUT_TEXT", 28);
    Place(text->rectTransform(), {0.5f, 0.5f}, {0, 20}, {440, 200});
}

void BuildPausePage(GameObject& root) {
    ScreenParts parts = StandardScreen<PauseScreen>(root, 0.25f);
    // Gives access to PauseScreen's own fields, axisTransitions and countdownScreen; it depends on
    // the type argument one line above.
    auto* page = static_cast<PauseScreen*>(parts.screen);
    page->requiredButtons.pause = true;
    page->requiredButtons.currency = true;
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());

    // The title and buttons get a node of their own inside Content, so they can slide while the
    // dim behind them just fades in place.
    RectTransform* slide = Stretch(Node("Slide", parts.content));
    auto* controller = slide->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* move = slide->gameObject()->AddComponent<UIObjectMoveTransition>();
    // Comes up from 400 below its place but leaves to 1000 below, which is more than the layout's
    // height of 960 and so takes it fully out of the window.
    move->enterPosition = {0, -400, 0};
    move->exitPosition = {0, -1000, 0};
    move->enterParams.time = 0.25f;
    move->exitParams.time = 0.35f;
    auto* group = slide->gameObject()->AddComponent<UIObjectTransitionGroup>();
    page->axisTransitions = group;
    // A controller does not start by itself: StandardScreen's listener drives the fade, and this
    // one starts the slide at the same moment. No exit listener is added here; the page holds the
    // slide's group through axisTransitions.
    page->onEnter.AddListener([controller](Vector2) { controller->Enter(); }, controller);
    // Below the crew on the tower's top.
    Place(Label(slide, "Title", "PAUSED_TITLE", 64)->rectTransform(), {0.5f, 0.5f}, {0, 95},
          {440, 90});
    Button* resume = MakeButton(slide, "Resume", "RESUME_BTN", {0.5f, 0.5f}, {0, -20}, {280, 80});
    resume->onClick.Add(resume->gameObject()->AddComponent<ResumeButton>(), &ResumeButton::OnClick);
    Button* quit =
        MakeButton(slide, "Quit", "QUIT_BTN", {0.5f, 0.5f}, {0, -120}, {280, 70}, BUTTON_DARK);
    quit->onClick.Add(quit->gameObject()->AddComponent<RestartButton>(), &RestartButton::OnRestart);

    // Hangs on the root instead of Content, so the number does not fade away together with the
    // menu it replaces.
    RectTransform* countdown = Stretch(Node("Countdown", root.transform()));
    // The countdown covers the whole window and is drawn over the buttons, so it must let their
    // taps through.
    countdown->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    countdown->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* fade = countdown->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = 0.2f;
    fade->exitParams.time = 0.2f;
    auto* counter = countdown->gameObject()->AddComponent<PostPauseCountdownScreen>();
    Text* number = Label(countdown, "Number", "", 180, CREAM);
    Place(number->rectTransform(), {0.5f, 0.5f}, {0, 40}, {400, 240});
    counter->countdownLabel = number;
    page->countdownScreen = counter;

    // The back key resumes as the resume button does, once: not again while counting down.
    auto* backKey = root.AddComponent<ScreenBackKey>();
    backKey->Bind(*page);
    // The Ref is checked for null before it is read. `running` is what makes a second press of the
    // key do nothing, while Resume itself drops presses made during a screen change.
    backKey->onBack = [countdown = Ref<PostPauseCountdownScreen>(counter)] {
        if (countdown != nullptr && !countdown->running) ResumeButton::Resume();
    };
}

void BuildGameplayScreen(GameObject& root) {
    // The screen has no widgets: it tells the HUD what a run needs and listens for the back key,
    // so the whole window stays free for play.
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    auto* screen = root.AddComponent<GameplayScreen>();
    screen->enterDuration = 0.2f;
    screen->exitDuration = 0.2f;
    screen->requiredButtons.pause = true;
    screen->requiredButtons.currency = true;
    screen->requiredButtons.height = HeightMode::Partial;
    screen->requiredButtons.nextUnlock = true;
    // The back key pauses the run, as the HUD's pause button does.
    auto* backKey = root.AddComponent<ScreenBackKey>();
    backKey->Bind(*screen);
    backKey->onBack = [] {
        // Without a manager the key press is simply ignored.
        if (GameManager* manager = GameManager::Instance()) manager->Pause(nullptr);
    };
}

// --- Store ---

// A pack button dips when bought, hops on success and shakes on failure.
std::shared_ptr<const AnimatorController> PackButtonAnimator() {
    static const auto controller = [] {
        AnimatorState buy{.name = "Buy", .length = 0.2f};
        // Curve times run from 0 to 1 over the state's length, so the deepest point, 6 down, comes
        // halfway through the 0.2. Each curve here ends at 0, which leaves the button where it
        // began.
        buy.moveY = AnimationCurve({{0, 0}, {0.5f, -6}, {1, 0}});
        AnimatorState success{.name = "BuySuccess", .length = 0.35f};
        success.moveY = AnimationCurve({{0, 0}, {0.4f, 14}, {1, 0}});
        AnimatorState failed{.name = "BuyFailed", .length = 0.4f};
        failed.moveX =
            AnimationCurve({{0, 0}, {0.2f, -10}, {0.4f, 10}, {0.6f, -8}, {0.8f, 6}, {1, 0}});
        // No transition leads back to Idle. That works because the curves end at 0, and a new
        // trigger starts from any state.
        std::vector<AnimatorTransition> transitions;
        // One string names the trigger, the state and the parameter, so a name changed here must
        // also change in the states and parameters.
        for (const char* trigger : {"Buy", "BuySuccess", "BuyFailed"})
            transitions.push_back({.from = AnimatorTransition::kAnyState,
                                   .to = trigger,
                                   .conditions = {{.parameter = trigger}}});
        return AnimatorController::Create(
            {.name = "PackButton",
             .parameters = {{.name = "Buy", .type = AnimatorParameterType::Trigger},
                            {.name = "BuySuccess", .type = AnimatorParameterType::Trigger},
                            {.name = "BuyFailed", .type = AnimatorParameterType::Trigger}},
             .layers = {{.name = "Base",
                         .states = {{.name = "Idle", .length = 1, .loop = true},
                                    std::move(buy),
                                    std::move(success),
                                    std::move(failed)},
                         .transitions = std::move(transitions)}}});
    }();
    return controller;
}

// The gems store: one button a pack, each with what it grants and its price.
void BuildStoreScreen(GameObject& root) {
    ScreenParts parts = StandardScreen<StoreScreen>(root);
    parts.screen->requiredButtons.back = true;
    parts.screen->requiredButtons.currency = true;
    // The HUD's plus stays, and closes the store it opened.
    parts.screen->requiredButtons.store = true;
    parts.screen->cameraPosition = {0, -1};
    parts.screen->screenFocusWiseState = "store";
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "STORE_TITLE");
    // The pack's id serves twice, as the row's object name and as the skuId the purchase is made
    // with, so it must match the store's product ids.
    constexpr std::array<const char*, 5> PACKS{"gemsPack1", "gemsPack2", "gemsPack3", "gemsPack4",
                                               "gemsPack5"};
    // The rows stand at 170, 70, -30, -130 and -230. At 84 high they leave gaps of 16, and the
    // last one ends at -272, within the panel's -320; a sixth pack would not fit at this spacing.
    float y = 170;
    for (const char* pack : PACKS) {
        Image* row = Box(page, pack, CREAM);
        Place(row->rectTransform(), {0.5f, 0.5f}, {0, y}, {440, 84});
        auto* button = row->gameObject()->AddComponent<Button>();
        Image* gem = Box(row->transform(), "Gem", GEM, SpriteShape::Ellipse);
        Place(gem->rectTransform(), {0, 0.5f}, {44, 0}, {44, 44});
        Text* amount = Label(row->transform(), "Amount", "", 32, INK, TextAnchor::MiddleLeft);
        Place(amount->rectTransform(), {0, 0.5f}, {190, 0}, {240, 60});
        Image* tag = Box(row->transform(), "Price", BUTTON);
        Place(tag->rectTransform(), {1, 0.5f}, {-80, 0}, {140, 56});
        // The whole row is the button, so the tag must not take the pointer for itself.
        tag->SetRaycastTarget(false);
        Text* price = Label(tag->transform(), "Text", "", 26, INK);
        Stretch(price->rectTransform());
        auto* buy = row->gameObject()->AddComponent<BuyCurrencyButton>();
        buy->animator = row->gameObject()->AddComponent<Animator>();
        buy->animator->SetRuntimeAnimatorController(PackButtonAnimator());
        buy->skuId = pack;
        // Amount and price are left empty here; the button component gets both labels along with
        // the id, so what they say follows from the pack.
        buy->label = amount;
        buy->price = price;
        button->onClick.Add(buy, &BuyCurrencyButton::Buy);
        y -= 100;
    }
}

// The coins-for-gems question, built as the dialogs are.
void BuildCoinsStore(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    auto* dialog = root.AddComponent<CoinsStoreScreen>();
    dialog->cg = root.AddComponent<CanvasGroup>();
    // As long as the other dialogs take to come and go.
    dialog->transitionDuration = 0.4f;
    root.AddComponent<Localize>();

    Image* dim = Box(root.transform(), "Background", DIM, SpriteShape::Rectangle);
    Stretch(dim->rectTransform());
    auto* dimController = dim->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* dimFade = dim->gameObject()->AddComponent<UIObjectAlphaTransition>();
    // The background's full strength is DIM's alpha of 0.55, not 1; given 1 here, the black would
    // cover the game completely.
    dimFade->defaultAlpha = DIM.a;
    dimFade->enterParams.time = 0.3f;
    dimFade->exitParams.time = 0.3f;

    Image* panel = Box(root.transform(), "Panel", CREAM);
    Place(panel->rectTransform(), {0.5f, 0.5f}, {0, 0}, {460, 360});
    panel->gameObject()->AddComponent<CanvasGroup>();
    auto* panelController = panel->gameObject()->AddComponent<UIObjectTransitionController>();
    // Scale and fade sit on one object under one controller, so the panel grows from 0.6 and
    // becomes visible in the same 0.3.
    auto* grow = panel->gameObject()->AddComponent<UIObjectScaleTransition>();
    grow->enterScale = {0.6f, 0.6f, 1};
    grow->exitScale = {0.6f, 0.6f, 1};
    grow->enterParams.time = 0.3f;
    grow->exitParams.time = 0.3f;
    auto* fade = panel->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = 0.3f;
    fade->exitParams.time = 0.3f;
    // The dialog starts the background and the panel together through these two. Both take 0.3, so
    // they are done within the dialog's own 0.4.
    dialog->transitionElements = {dimController, panelController};

    Image* coin = Box(panel->transform(), "Coin", COIN, SpriteShape::Ellipse);
    // Centred on the panel's upper edge, so half of the 100 stands out above it; the text is
    // placed low enough to stay clear.
    Place(coin->rectTransform(), {0.5f, 1}, {0, 0}, {100, 100});
    Text* text = Label(panel->transform(), "Text", "", 28, INK);
    Place(text->rectTransform(), {0.5f, 0.5f}, {0, 30}, {400, 160});
    dialog->dialogText = text;
    // The buttons are 180 wide with centres at -100 and 100, leaving 20 between them.
    Button* ok = MakeButton(panel, "Ok", "OK_BTN", {0.5f, 0}, {-100, 60}, {180, 70});
    ok->onClick.Add(dialog, &CoinsStoreScreen::OkDialog);
    Button* cancel =
        MakeButton(panel, "Cancel", "CANCEL_BTN", {0.5f, 0}, {100, 60}, {180, 70}, BUTTON_DARK);
    cancel->onClick.Add(dialog, &CoinsStoreScreen::CancelDialog);
}

// --- Daily gift ---

void BuildDailyGiftScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    auto* screen = root.AddComponent<DailyGiftScreen>();
    Stretch(Box(root.transform(), "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Image* panel = Box(root.transform(), "Panel", PANEL);
    Place(panel->rectTransform(), {0.5f, 0.5f}, {0, 0}, {440, 520});
    Place(Label(panel->transform(), "Title", "DAILY_GIFT_TITLE", 44)->rectTransform(), {0.5f, 1},
          {0, -60}, {400, 70});
    // Ties an icon's name, a text key, a colour and the screen's label field together, so the loop
    // can hand each label to the right field.
    const std::array<std::tuple<const char*, const char*, Color, Ref<Text>*>, 3> rows{{
        {"Coins", "DAILY_GIFT_COINS", COIN, &screen->coinsLabel},
        {"Gems", "DAILY_GIFT_GEMS", GEM, &screen->gemsLabel},
        {"Avatars", "DAILY_GIFT_AVATARS", CREAM, &screen->avatarsLabel},
    }};
    // The rows come at 95, 20 and -55, above the button, whose upper edge lies at -150.
    float y = 95;
    for (const auto& [name, key, color, label] : rows) {
        Image* icon = Box(panel->transform(), name, color, SpriteShape::Ellipse);
        Place(icon->rectTransform(), {0.5f, 0.5f}, {-130, y}, {48, 48});
        Text* text = Label(panel->transform(), key, key, 34, CREAM, TextAnchor::MiddleLeft);
        Place(text->rectTransform(), {0.5f, 0.5f}, {40, y}, {260, 50});
        *label = text;
        y -= 75;
    }
    // Claim and Close are made at exactly the same place and size. The screen receives both
    // objects so that it can show one of them at a time.
    Button* claim = MakeButton(panel, "Claim", "CLAIM_BTN", {0.5f, 0}, {0, 70}, {260, 80});
    claim->onClick.Add(screen, &DailyGiftScreen::Claim);
    screen->claimButton = claim->gameObject();
    Button* close =
        MakeButton(panel, "Close", "CLOSE_BTN", {0.5f, 0}, {0, 70}, {260, 80}, BUTTON_DARK);
    close->onClick.Add(screen, &DailyGiftScreen::DestroyScreen);
    screen->closeButton = close->gameObject();
}

// --- Pamphlets ---

constexpr Color OFFER_DIM = Color::FromRgb(0x1A1033, 0.8f);
constexpr Color ZORBLES_DIM = Color::FromRgb(0x0B3D2E, 0.85f);

// A pamphlet's panel drops away on "close" while the background fades.
std::shared_ptr<const AnimatorController> PamphletAnimator() {
    static const auto controller = [] {
        AnimatorState closing{.name = "Close", .length = 0.4f};
        // The panel first hops up 30 in the opening quarter, 0.1 long, then drops. Being 560 high
        // and centred in 960, it needs to sink more than 480 + 280 = 760 to leave the window; 900
        // does it.
        closing.moveY = AnimationCurve({{0, 0}, {0.25f, 30}, {1, -900}});
        // Nothing leads back from Close, so a panel that has dropped stays away; showing the
        // pamphlet again takes a new one.
        return AnimatorController::Create(
            {.name = "Pamphlet",
             .parameters = {{.name = "close", .type = AnimatorParameterType::Trigger}},
             .layers = {
                 {.name = "Base",
                  .states = {{.name = "Shown", .length = 1, .loop = true}, std::move(closing)},
                  .transitions = {
                      {.from = "Shown", .to = "Close", .conditions = {{.parameter = "close"}}}}}}});
    }();
    return controller;
}

// A pamphlet's dimming background and panel with its title.
Image* PamphletPanel(const Component* root, Color dim, const char* title, Image** background) {
    *background = Box(root, "Background", dim, SpriteShape::Rectangle);
    // `background` is written without a check, so callers must pass the address of a pointer. It
    // is an out parameter because the return value is already used for the panel.
    Stretch((*background)->rectTransform());
    Image* panel = Box(root, "Panel", PANEL);
    Place(panel->rectTransform(), {0.5f, 0.5f}, {0, 0}, {460, 560});
    // The animator is on the panel alone, so the drop does not drag the dimming background along.
    // Callers fetch it from the returned panel with GetComponent<Animator>.
    panel->gameObject()->AddComponent<Animator>()->SetRuntimeAnimatorController(PamphletAnimator());
    Place(Label(panel->transform(), "Title", title, 42)->rectTransform(), {0.5f, 1}, {0, -55},
          {420, 70});
    return panel;
}

// The gift controller lives on the root and the offer on a child page, so the offer can go away
// without taking the controller with it.
void BuildSpecialOffer(GameObject& root, const Template* storeScreen) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    auto* controller = root.AddComponent<SpecialOfferGiftController>();
    RectTransform* page = Stretch(Node("Offer", root.transform()));
    auto* screen = page->gameObject()->AddComponent<SpecialOfferScreen>();
    controller->currentScreen = screen;
    // Looked up by name when the offer is built, not when it is registered. The jar's template
    // must exist by then, since Find gives null for an unknown name.
    controller->SpecialOfferVasePrefab = Template::Find("RewardRevealVase");
    screen->storeScreen = storeScreen;
    Image* background = nullptr;
    Image* panel = PamphletPanel(page, OFFER_DIM, "SPECIAL_OFFER_TITLE", &background);
    screen->background = background;
    screen->animator = panel->GetComponent<Animator>();
    const std::array<std::tuple<const char*, Color, Ref<Text>*>, 3> rows{{
        {"Coins", COIN, &screen->coinsLabel},
        {"Gems", GEM, &screen->gemsLabel},
        {"Avatars", CREAM, &screen->avatarsLabel},
    }};
    // The rows come at 120, 40 and -40. The amounts are left empty because the screen has their
    // labels and fills them in.
    float y = 120;
    for (const auto& [name, color, label] : rows) {
        Image* icon = Box(panel->transform(), name, color, SpriteShape::Ellipse);
        Place(icon->rectTransform(), {0.5f, 0.5f}, {-110, y}, {50, 50});
        Text* text = Label(panel->transform(), "Amount", "", 38, CREAM, TextAnchor::MiddleLeft);
        Place(text->rectTransform(), {0.5f, 0.5f}, {50, y}, {220, 56});
        *label = text;
        y -= 80;
    }
    Button* buy = MakeButton(panel, "Buy", "", {0.5f, 0}, {0, 150}, {280, 84});
    // The buy button shows the price as its caption, so its label is handed to the screen instead
    // of getting a text key.
    screen->priceLabel = buy->GetComponentInChildren<Text>();
    buy->onClick.Add(screen, &SpecialOfferScreen::TryToBuy);
    screen->claimButton = buy->gameObject();
    // Unlike in the daily gift, Close has its own place under Buy: it reaches up to 87 above the
    // panel's foot and Buy begins at 108, so both can be shown together.
    Button* close =
        MakeButton(panel, "Close", "CLOSE_BTN", {0.5f, 0}, {0, 55}, {200, 64}, BUTTON_DARK);
    close->onClick.Add(screen, &SpecialOfferScreen::Close);
    screen->closeButton = close->gameObject();
}

void BuildZorbles(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<Localize>();
    auto* pamphlet = root.AddComponent<ZorblesScreen>();
    Image* background = nullptr;
    Image* panel = PamphletPanel(root.transform(), ZORBLES_DIM, "ZORBLES_TITLE", &background);
    pamphlet->background = background;
    pamphlet->animator = panel->GetComponent<Animator>();
    // Three bright balls stand for the other game.
    const std::array<Color, 3> balls{Color::FromRgb(0xEF5350), Color::FromRgb(0x66BB6A),
                                     Color::FromRgb(0x42A5F5)};
    for (size_t i = 0; i < balls.size(); ++i) {
        Image* ball = Box(panel->transform(), "Ball", balls[i], SpriteShape::Ellipse);
        // Centres at -100, 0 and 100 with a width of 80 leave 20 between the balls.
        Place(ball->rectTransform(), {0.5f, 0.5f}, {-100 + 100 * static_cast<float>(i), 110},
              {80, 80});
    }
    Text* text = Label(panel->transform(), "Text", "ZORBLES_TEXT", 28);
    Place(text->rectTransform(), {0.5f, 0.5f}, {0, -10}, {400, 110});
    Button* get = MakeButton(panel, "Get", "ZORBLES_BTN", {0.5f, 0}, {0, 150}, {280, 84});
    get->onClick.Add(pamphlet, &ZorblesScreen::OnNewGameButton);
    Button* close =
        MakeButton(panel, "Close", "CLOSE_BTN", {0.5f, 0}, {0, 55}, {200, 64}, BUTTON_DARK);
    close->onClick.Add(pamphlet, &ZorblesScreen::CloseScreen);
}

// --- Widgets ---

void BuildDialog(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    auto* dialog = root.AddComponent<DialogScreen>();
    dialog->cg = root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();

    Image* dim = Box(root.transform(), "Background", DIM, SpriteShape::Rectangle);
    Stretch(dim->rectTransform());
    auto* dimController = dim->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* dimFade = dim->gameObject()->AddComponent<UIObjectAlphaTransition>();
    dimFade->defaultAlpha = DIM.a;
    dimFade->enterParams.time = 0.3f;
    dimFade->exitParams.time = 0.3f;
    // The dialog gets the background's fade directly as well as its controller in the list below,
    // so it can treat the dimming apart from the panel.
    dialog->background = dimFade;

    Image* panel = Box(root.transform(), "Panel", CREAM);
    Place(panel->rectTransform(), {0.5f, 0.5f}, {0, 0}, {460, 380});
    panel->gameObject()->AddComponent<CanvasGroup>();
    auto* panelController = panel->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* grow = panel->gameObject()->AddComponent<UIObjectScaleTransition>();
    grow->enterScale = {0.6f, 0.6f, 1};
    grow->exitScale = {0.6f, 0.6f, 1};
    grow->enterParams.time = 0.3f;
    grow->exitParams.time = 0.3f;
    auto* fade = panel->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    fade->enterParams.time = 0.3f;
    fade->exitParams.time = 0.3f;
    dialog->transitionElements = {dimController, panelController};

    Image* genie = Box(panel->transform(), "Genie", Color::FromRgb(0x7E57C2), SpriteShape::Ellipse);
    Place(genie->rectTransform(), {0.5f, 1}, {0, 0}, {110, 110});
    // Given as an object of its own, so the dialog can show the message with or without the figure
    // on the panel's edge.
    dialog->genie = genie->gameObject();
    Text* text = Label(panel->transform(), "Text", "", 28, INK);
    Place(text->rectTransform(), {0.5f, 0.5f}, {0, 30}, {400, 180});
    dialog->dialogText = text;

    // A dialog without a cancel button shows its OK button alone in the middle.
    RectTransform* buttons = Place(Node("Buttons", panel), {0.5f, 0}, {0, 60}, {400, 70});
    // The spacing of 200 equals the distance between the two buttons' own places, -100 and 100.
    // Keep it in step with them, because the layout decides where they end up.
    buttons->gameObject()->AddComponent<LayoutGroup>()->spacing = 200;
    Button* ok = MakeButton(buttons, "Ok", "OK_BTN", {0.5f, 0.5f}, {-100, 0}, {180, 70});
    ok->onClick.Add(dialog, &DialogScreen::OkDialog);
    dialog->okButton = ok->gameObject();
    // The texts of both buttons are handed over besides the buttons, so a caller's captions can
    // replace the default OK_BTN and CANCEL_BTN.
    dialog->okButtonText = ok->GetComponentInChildren<Text>();
    Button* cancel =
        MakeButton(buttons, "Cancel", "CANCEL_BTN", {0.5f, 0.5f}, {100, 0}, {180, 70}, BUTTON_DARK);
    cancel->onClick.Add(dialog, &DialogScreen::CancelDialog);
    dialog->cancelButton = cancel->gameObject();
    dialog->cancelButtonText = cancel->GetComponentInChildren<Text>();
}

void BuildLockPanel(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    // A fully clear image shows nothing but is still a raycast target, and that is how it holds
    // back taps on everything behind it.
    root.AddComponent<Image>()->SetColor(Color::clear());
}

std::shared_ptr<const AnimatorController> OverlayAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "BuyLoading",
         .parameters = {{.name = "Visible", .type = AnimatorParameterType::Bool}},
         .layers = {{.name = "Base", .states = {{.name = "Idle", .loop = true}}}}});
    return controller;
}

void BuildBuyLoading(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Animator>()->SetRuntimeAnimatorController(OverlayAnimator());
    Stretch(Box(root.transform(), "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Place(Label(root.transform(), "Text", "...", 64)->rectTransform(), {0.5f, 0.5f}, {0, 0},
          {300, 100});
    // Added after the group and the animator, so both are already on the object when the dialog
    // component wakes.
    root.AddComponent<BuyLoadingDialog>();
}

// Starts in its first state, Close, and goes to the exit state when "exit" is triggered; both last
// 0.6. The states have no curves: CurtainLook turns their progress into the curtain's alpha.
std::shared_ptr<const AnimatorController> CurtainAnimator() {
    static const auto controller = AnimatorController::Create(
        {.name = "Curtain",
         .parameters = {{.name = "exit", .type = AnimatorParameterType::Trigger}},
         .layers = {{.name = "Base",
                     .states = {{.name = "Close", .length = 0.6f},
                                {.name = TransitionHandler::ANIMATOR_STATE_EXIT, .length = 0.6f}},
                     .transitions = {{.from = "Close",
                                      .to = TransitionHandler::ANIMATOR_STATE_EXIT,
                                      .conditions = {{.parameter = "exit"}}}}}}});
    return controller;
}

void BuildCurtain(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    auto* canvas = root.AddComponent<Canvas>();
    // Far above the main canvas, which sits at 10, so the curtain covers the HUD and the dialogs.
    // It therefore has a canvas, scaler and raycaster of its own.
    canvas->SetSortingOrder(100);
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE);
    root.AddComponent<GraphicRaycaster>();
    // Starts clear, so the cover does not flash at full strength before CurtainLook has run for
    // the first time.
    root.AddComponent<CanvasGroup>()->SetAlpha(0);
    auto* animator = root.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(CurtainAnimator());
    Stretch(Box(root.transform(), "Cover", Color::FromRgb(0x2B4C7E), SpriteShape::Rectangle)
                ->rectTransform());
    auto* curtain = root.AddComponent<TransitionHandler>();
    curtain->transitionAnimator = animator;
    auto* sound = root.AddComponent<SoundEvent>();
    sound->events = {"ui_curtain"};
    curtain->soundEvent = sound;
    root.AddComponent<CurtainLook>();
}

// Fills the maker's fields, pairing a template with the layer it is to appear in. Registering only
// stores the builders, so the widgets themselves are made later, when someone asks for them.
void RegisterWidgets(UIWidgetMaker& maker) {
    using Order = UIWidgetMaker::Order;
    maker.dialogScreen = {&Template::Register("DialogScreen", BuildDialog), Order::Dialogs};
    maker.lockingScreen = {&Template::Register("LockingScreen", BuildLockPanel), Order::Dialogs};
    maker.BuyloadingScreen = {&Template::Register("BuyLoadingScreen", BuildBuyLoading),
                              Order::Dialogs};
    maker.transitionScreen = {&Template::Register("TransitionScreen", BuildCurtain),
                              Order::Transition};
    maker.cloudConflictScreen = {
        &Template::Register("CloudConflictScreen", BuildCloudConflictScreen), Order::Dialogs};
    maker.coinsStoreScreen = {&Template::Register("CoinsStoreScreen", BuildCoinsStore),
                              Order::Dialogs};
    // Has no Order, because it is opened as a screen and not as a widget. It must be registered
    // before the special offer below, which needs its pointer.
    maker.storeScreen = &Template::Register("StoreScreen", BuildStoreScreen);
    const Template* store = maker.storeScreen;
    // The builder may run long after this function has returned, so the lambda copies the store's
    // pointer instead of referring to the local variable.
    maker.specialOfferScreen = {
        &Template::Register("SpecialOffer",
                            [store](GameObject& root) { BuildSpecialOffer(root, store); }),
        Order::Last};
    maker.zorblesScreen = {&Template::Register("ZorblesScreen", BuildZorbles), Order::Last};
    maker.fadingLabel = {
        &Template::Register("FadingLabel", [](GameObject& root) { BuildFadingLabel(root, 60); }),
        Order::Last};
    maker.downFadingLabel = {
        &Template::Register("DownFadingLabel",
                            [](GameObject& root) { BuildFadingLabel(root, -60); }),
        Order::Last};
}

void BuildOverlay() {
    // A plain object in the scene and not part of the canvas, so it can darken the world while the
    // interface stays bright.
    GameObject* go = GameObject::Create("OverlayScreen");
    go->transform()->SetPosition({0, 0, -1});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetSize({40, 40});
    sprite->SetColor(DIM);
    sprite->SetSortingOrder(50);
    // Matches the sprite's 40 by 40, so the area that looks covered is the area that stops taps.
    // Resize the two together.
    go->AddComponent<BoxCollider>()->SetSize({40, 40, 1});
    go->AddComponent<OverlayScreen>();
}

} // namespace

// Shows the curtain by reading how far its animator has come, and runs in LateUpdate so that the
// animator has moved on first in the same frame. At 0.45 of a 0.6 state the progress is 0.75: the
// alpha is then 0.75 while closing and 0.25 while leaving.
void CurtainLook::LateUpdate() {
    auto* animator = GetComponent<Animator>();
    auto* group = GetComponent<CanvasGroup>();
    if (animator == nullptr || group == nullptr) return;
    AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    // Progress goes on past 1 once a state has run out. Clamping keeps a closed curtain at 1 and a
    // finished exit at 0 instead of a negative alpha.
    float t = Mathf::Clamp01(state.normalizedTime);
    group->SetAlpha(state.IsName(TransitionHandler::ANIMATOR_STATE_EXIT) ? 1 - t : t);
}

// Pauses a running round first and then opens the help text in a dialog. From the menu or the
// pause page nothing is paused, as the round is not running. Without a language service the dialog
// shows the text key itself instead of failing.
void HelpDialogButton::OnClick() {
    // A dialog over a round in play would leave the crew unguarded behind it.
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->IsPlaying() && !manager->Paused) manager->Pause(nullptr);
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
        const std::string text = i18n != nullptr ? i18n->LocalizeString(HELP_TEXT) : HELP_TEXT;
        maker->MakeDialog(text, nullptr, "OK_BTN", "CANCEL_BTN", true, true, true);
    }
}

void ResumeButton::OnClick() { Resume(); }

// Static, so the pause page's back key can share it with the button. The request is dropped while
// screens are changing, so a tap during the page's entry does not start the countdown; it has to
// be repeated afterwards.
void ResumeButton::Resume() {
    if (ScreenCanvas::InTransition()) return;
    if (GameManager* manager = GameManager::Instance()) manager->UnpauseWithCoundown();
}

// A line of the credits: it rises from the bottom of the page, swells in, tilts a little and
// fades at the end.
void BuildCreditsLine(GameObject& root) {
    Place(RectTransform::Require(&root), {0.5f, 0}, {0, 80}, {440, 40});
    Stretch(Label(root.transform(), "Text", "", 26)->rectTransform());
    auto* line = root.AddComponent<CreditsLine>();
    // Across the page's height in its lifetime.
    line->lifeTime = 8;
    // At 60 a second for 8 seconds a line climbs 480, from 80 above the panel's foot to 560 of its
    // 640. Change speed and lifetime together, or lines stop short or run over the title.
    line->speed = {0, 60, 0};
    // The curves run over a line's lifetime from 0 to 1, so the swelling from 0.6 to full size
    // takes the first tenth, 0.8 seconds.
    line->xScaleCurve = AnimationCurve::EaseInOut(0, 0.6f, 0.1f, 1);
    line->yScaleCurve = AnimationCurve::EaseInOut(0, 0.6f, 0.1f, 1);
    // Upright until 0.8 of its life, 6.4 seconds in, then it turns towards 60 while it fades.
    line->angleCurve = AnimationCurve::Linear(0.8f, 0, 1, 60);
    // Fades in over the first tenth and out over the last fifth. The tangents of 0 at the two
    // middle keys keep it at exactly 1 between them.
    line->alphaCurve = AnimationCurve{{0, 0, 0, 0}, {0.1f, 1, 0, 0}, {0.8f, 1, 0, 0}, {1, 0, 0, 0}};
}

void BuildCreditsPage(GameObject& root) {
    ScreenParts parts = StandardScreen<SimpleScreenCanvas>(root);
    parts.screen->requiredButtons.back = true;
    parts.screen->cameraPosition = {0, -2};
    Stretch(Box(parts.content, "Dim", DIM, SpriteShape::Rectangle)->rectTransform());
    Transform* page = Page(parts.content, "CREDITS_TITLE");
    // The component sits on the root, but its lines are made under the panel, so they are
    // positioned from the panel's foot and fade with the page.
    auto* credits = root.AddComponent<Credits>();
    // This builder can run more than once, while the line's template should be registered a single
    // time.
    credits->creditsLineTemplate = &scene_parts::Once("CreditsLine", BuildCreditsLine);
    credits->linesParent = page;
}

// Call order matters throughout: a template has to be registered before something takes its
// pointer, and the HUD and the menu take the most, so they come near the end. The pointers the
// caller needs are returned in InterfaceTemplates.
InterfaceTemplates BuildInterface() {
    GameObject* cameraGo = GameObject::Create("UI Camera");
    auto* uiCamera = cameraGo->AddComponent<UICameraController>();
    uiCamera->tweenCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    GameObject* canvasGo = GameObject::Create("UI");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetSortingOrder(10);
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE);
    // Halfway between fitting the width and fitting the height, so a window of other proportions
    // than 540 by 960 shares the difference between both.
    scaler->SetMatchWidthOrHeight(0.5f);
    canvasGo->AddComponent<GraphicRaycaster>();
    canvasGo->AddComponent<Localize>();
    canvasGo->AddComponent<DisableHoverInMobile>();
    // The layers below are stretched to their parent's rectangle, so the canvas object needs one
    // before they are made.
    RectTransform::Require(canvasGo);
    auto* maker = canvasGo->AddComponent<UIWidgetMaker>();
    maker->canvas = canvas;
    // Must run before the code below reads maker->storeScreen, which this call sets.
    RegisterWidgets(*maker);

    // Back to front: the menu's tabs, the screens, the tab bar, the HUD, the last layer; the
    // factory's dialogs and locks come after them all.
    RectTransform* tabsLayer = Stretch(Node("Menu", canvasGo->transform()));
    maker->screenCanvasParent = Stretch(Node("Screens", canvasGo->transform()));
    RectTransform* barLayer = Stretch(Node("TabBarLayer", canvasGo->transform()));
    RectTransform* hudRoot = Stretch(Node("HUD", canvasGo->transform()));
    maker->lastLastParent = Stretch(Node("Last", canvasGo->transform()));

    InterfaceTemplates made;
    const Template* about = &Template::Register("AboutScreen", BuildAboutPage);
    const Template* creditsPage = &Template::Register("CreditsScreen", BuildCreditsPage);
    const Template* socialPage = &Template::Register("SocialScreen", BuildSocialPage);
    // The page templates are captured by value as pointers; the local variables are gone by the
    // time the settings page is built.
    const Template* settings =
        &Template::Register("SettingsScreen", [about, creditsPage, socialPage](GameObject& root) {
            BuildSettingsPage(root, about, creditsPage, socialPage);
        });
    const Template* progress = &Template::Register("ProgressScreen", BuildProgressPage);
    // Registered under GeneralUI's own constant, so code that looks the menu up by that name finds
    // this template.
    const Template* mainMenu = &Template::Register(GeneralUI::MAIN_MENU_SCREEN, BuildMainMenu);
    made.pauseScreen = &Template::Register("PauseScreen", BuildPausePage);
    made.gameplayScreen = &Template::Register("GameplayScreen", BuildGameplayScreen);
    // Built from the menu and pause templates, so both have to be registered by now.
    made.mainScreen = &MainScreen::Register("MainScreen", {mainMenu, made.pauseScreen});
    const Template* fusionTutorial =
        &Template::Register("FusionTutorialScreen", BuildFusionTutorialPage);
    made.fusionScreen = &Template::Register("FusionScreen", [fusionTutorial](GameObject& root) {
        BuildFusionScreen(root, fusionTutorial);
    });

    auto* hud = hudRoot->gameObject()->AddComponent<GeneralUI>();
    BuildHud(*hud, hudRoot, settings, mainMenu, maker->storeScreen);
    BuildRankingHUD(hudRoot);
    // These two add to the HUD, so they follow BuildHud, which has by then set up its parts.
    BuildWalletInterface(*maker, *hud);
    BuildUnlocksInterface(*hud);
    BuildMenu(tabsLayer, barLayer, settings, progress, mainMenu, maker->storeScreen);
    // The pages that slide over the shelf: its prices and the genie's ready button, which is
    // drawn over every screen, leave while one of them shows.
    const std::vector<const Template*> overTheShelf{settings,
                                                    progress,
                                                    about,
                                                    creditsPage,
                                                    socialPage,
                                                    maker->storeScreen,
                                                    &AvatarGalleryScreenTemplate()};
    BuildShelfPrices(tabsLayer, overTheShelf, mainMenu);
    // The ready button has one more screen to avoid. Fusion is added to a copy, so the price tags
    // keep to the shorter list.
    std::vector<const Template*> readyHidden = overTheShelf;
    readyHidden.push_back(made.fusionScreen);
    BuildGenieReadyHider(tabsLayer, readyHidden, mainMenu);
    BuildOverlay();
    return made;
}

// Kept out of BuildInterface, so the caller decides when the template is registered. It goes
// straight to Register without Once's lookup; keep the returned pointer instead of calling this
// again.
const Template* RegisterDailyGiftScreen() {
    return &Template::Register("DailyGiftScreen", BuildDailyGiftScreen);
}
