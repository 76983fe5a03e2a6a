#include "content/GameOverContent.h"

#include <string>
#include <vector>

#include "content/AvatarPalette.h"
#include "content/SceneParts.h"
#include "core/GameOverReferences.h"
#include "core/GameOverScreen.h"
#include "economy/RewardVaseInfo.h"
#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/Localize.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"

using namespace engine;

namespace {

using scene_parts::Node;
using scene_parts::Stretch;

constexpr Color CREAM = Color::FromRgb(0xFFF4D6);
constexpr Color INK = Color::FromRgb(0x2B2B3A);
constexpr Color PANEL = Color::FromRgb(0x2B4C7E, 0.85f);
constexpr Color COUNTER = Color::FromRgb(0xF2A541);
constexpr Color TITLE = Color::FromRgb(0xFF8A65);
// The screen fades in and out this fast (unscaled seconds).
constexpr float FADE_TIME = 0.3f;
// The genie's spot below the top view, as in the main menu.
constexpr Vector3 GENIE_SPOT{0, -2.2f, 0};

Text* Label(const Component* parent, const char* name, const std::string& text, int size,
            Vector2 position, Vector2 box, Color color = CREAM) {
    auto* label =
        Node(name, parent, {0.5f, 0.5f}, position, box)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

Image* Box(const Component* parent, const char* name, Vector2 anchor, Vector2 position,
           Vector2 size, Color color, SpriteShape shape = SpriteShape::RoundedRectangle) {
    auto* image = Node(name, parent, anchor, position, size)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    sprite.cornerRadius = 16;
    image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

Sprite GemSprite() {
    Sprite sprite;
    sprite.shape = SpriteShape::Polygon;
    sprite.polygon = {{0.5f, 0}, {1, 0.6f}, {0.75f, 1}, {0.25f, 1}, {0, 0.6f}};
    return sprite;
}

void BuildGameOverScreen(GameObject& root) {
    Stretch(RectTransform::Require(&root));
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Localize>();
    auto* screen = root.AddComponent<GameOverScreen>();
    screen->enterDuration = FADE_TIME;
    screen->exitDuration = FADE_TIME;
    // The counters and the next gem stay in view above the screen; the height is the screen's.
    screen->requiredButtons.currency = true;
    screen->requiredButtons.store = true;
    screen->requiredButtons.nextUnlock = true;
    screen->screenFocusWiseState = "gameover";

    RectTransform* fade = Stretch(Node("Fade", root.transform(), {0, 0}, {0, 0}, {0, 0}));
    fade->gameObject()->AddComponent<CanvasGroup>();
    auto* controller = fade->gameObject()->AddComponent<UIObjectTransitionController>();
    auto* transition = fade->gameObject()->AddComponent<UIObjectCanvasGroupTransition>();
    transition->enterParams.time = FADE_TIME;
    transition->exitParams.time = FADE_TIME;
    screen->onEnter.AddListener([controller](Vector2 dir) { controller->Enter(dir); }, controller);
    screen->onExit.AddListener([controller](Vector2 dir) { controller->Exit(dir); }, controller);

    // Upper half: the title, the height reached and the floors to the next gem. The lower half
    // is the genie's, with the continue jar on its shelf.
    Text* title = Label(fade, "Title", "GAME_OVER", 54, {0, 320}, {480, 70}, TITLE);
    Image* heightBox = Box(fade, "TowerHeight", {0.5f, 0.5f}, {-80, 200}, {260, 130}, PANEL);
    screen->towerHeightObject = heightBox->gameObject();
    screen->towerHeight = Label(heightBox, "Height", "0", 60, {0, 14}, {240, 72});
    screen->towerHeightCaption =
        Label(heightBox, "Caption", "GAMEOVER_HEIGHT", 22, {0, -42}, {240, 30});
    screen->towerHeightCaptionKey = "GAMEOVER_HEIGHT";
    screen->jarLabel = Label(fade, "JarLabel", "", 34, {0, 380}, {480, 50});
    // Where the height sits once the reward jar comes up: higher, clear of the jar.
    screen->towerHeightRewardPosition =
        Node("RewardPlace", fade, {0.5f, 0.5f}, {0, 280}, {260, 130});
    screen->towerHeightTransitionDuration = 0.6f;
    screen->transitionCurve = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
    screen->transitionXOffset = 40;

    Image* unlockBox = Box(fade, "NextUnlock", {0.5f, 0.5f}, {0, 80}, {420, 64}, PANEL);
    screen->nextUnlock = unlockBox->gameObject();
    Image* gem = Box(unlockBox, "Gem", {0, 0.5f}, {36, 0}, {40, 40}, palette::RARITY[0]);
    gem->SetSprite(GemSprite());
    screen->nextUnlockImage = gem;
    screen->nextUnlockText = Label(unlockBox, "Floors", "0", 32, {-135, 0}, {70, 50});
    screen->nextUnlockCaption =
        Label(unlockBox, "Caption", "GAMEOVER_NEXT_UNLOCK", 20, {45, 0}, {290, 50});
    screen->nextUnlockCaptionKey = "GAMEOVER_NEXT_UNLOCK";
    for (Color color : palette::RARITY) {
        screen->unlockGemSprites.push_back(GemSprite());
        screen->unlockGemColors.push_back(color);
    }
    // The reward jar's own names, so a jar is called the same here as on the shelf.
    for (const char* name : RewardVaseInfo::jarNames) screen->jarNames.emplace_back(name);

    // The countdown beside the height, clear of the genie and its bubble: a tap takes one off.
    Image* counter =
        Box(fade, "Counter", {0.5f, 0.5f}, {140, 200}, {120, 120}, COUNTER, SpriteShape::Ellipse);
    screen->counterObject = counter->gameObject();
    auto* tap = counter->gameObject()->AddComponent<Button>();
    tap->onClick.Add(screen, &GameOverScreen::OnCounterTap);
    screen->counter = Label(counter, "Count", "10", 56, {0, 0}, {110, 80}, INK);
    Text* tapHint = Label(fade, "TapHint", "GAMEOVER_TAP", 20, {140, 125}, {200, 26});
    // Between the height boxes and the genie's bubble, clear of the jars and their tags.
    Text* continueHint = Label(fade, "ContinueHint", "GAMEOVER_CONTINUE", 24, {0, 0}, {300, 34});
    // Once a reward jar comes up the countdown is over and the continue jar is gone: the title,
    // the counter and their hints leave the screen to the height and the jar.
    std::vector<Ref<GameObject>> countdownParts{title->gameObject(), counter->gameObject(),
                                                tapHint->gameObject(), continueHint->gameObject()};
    screen->onRewardAppear.AddListener(
        [countdownParts] {
            for (const Ref<GameObject>& part : countdownParts)
                if (part != nullptr) part->SetActive(false);
        },
        screen);

    // Above the tab bar, which the game-over screen keeps.
    Image* awesome = Box(fade, "Awesome", {0.5f, 0}, {0, 170}, {240, 80}, COUNTER);
    auto* press = awesome->gameObject()->AddComponent<Button>();
    press->onClick.Add(screen, &GameOverScreen::AwesomeBtnPress);
    Label(awesome, "Caption", "AWESOME_BTN", 30, {0, 0}, {220, 70}, INK);
    awesome->gameObject()->SetActive(false);
    screen->awesomeBtn = awesome->gameObject();
    // It comes up once the reward jar has appeared and the height has counted down: the only
    // way on from a run that earned a jar.
    screen->OnRewardApperFinish.AddListener(
        [button = Ref<GameObject>(awesome->gameObject())] {
            if (button != nullptr) button->SetActive(true);
        },
        screen);
}

} // namespace

void BuildGameOver(GameOverReferences& refs, Transform* topView, const Template* genieTemplate) {
    refs.cameraReference = topView;
    refs.cameraZoom = 0;
    GameObject* spot = GameObject::Create("GameOverGenieSpot");
    spot->transform()->SetParent(topView, false);
    spot->transform()->SetLocalPosition(GENIE_SPOT);
    refs.genieReference = spot->transform();
    refs.genieTemplate = genieTemplate;
    refs.gameOverScreen = &Template::Register("GameOverScreen", BuildGameOverScreen);
}
