#include "content/LoadingScene.h"

#include <cmath>

#include "content/SceneParts.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AdsUnitSettings.h"
#include "services/I18NSupport.h"
#include "services/PersistentSettings.h"
#include "services/PlatformServices.h"
#include "services/RemoteConfigData.h"
#include "services/Services.h"
#include "ui/Fader.h"
#include "ui/LoadingCanvas.h"
#include "ui/LoadingController.h"
#include "ui/SaveDataConflictHandler.h"

using namespace engine;

namespace {

using scene_parts::Node;

constexpr Color BACKGROUND = Color::FromRgb(0x2B4C7E);
constexpr Color TITLE = Color::FromRgb(0xFFF4D6);
constexpr Vector2 REFERENCE{540, 960};
// The pieces of the picture are placed from the middle of the screen.
constexpr Vector2 MIDDLE{0.5f, 0.5f};
// Over the game's own interface, which the picture covers until the game's first state.
constexpr int PICTURE_ORDER = 100;
constexpr int SPINNER_DOTS = 8;
constexpr float SPINNER_RADIUS = 53;
constexpr float DOT_SIZE = 21;

Text* MakeText(const char* name, Transform* parent, Vector2 position, int size) {
    auto* label = Node(name, parent, MIDDLE, position, {520, 2.0f * size})
                      ->gameObject()
                      ->AddComponent<Text>();
    label->SetFontSize(size);
    label->SetColor(TITLE);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

Image* MakeImage(const char* name, Transform* parent, Vector2 position, Vector2 size,
                 SpriteShape shape, Color color) {
    auto* image = Node(name, parent, MIDDLE, position, size)->gameObject()->AddComponent<Image>();
    Sprite sprite;
    sprite.shape = shape;
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The text of `key` once the language table is loaded, else `fallback` when there is one.
void ShowText(Text* label, const char* key, const char* fallback = nullptr) {
    if (label == nullptr) return;
    auto& hub = MarrowgateUtils::Services::GetInstance();
    MarrowgateUtils::II18NSupport* i18n = hub.GetI18NSupport();
    if (i18n != nullptr && hub.L10NReady())
        label->SetText(i18n->LocalizeString(key));
    else if (fallback != nullptr)
        label->SetText(fallback);
}

// Shown even when the language table never loads: a start-up stuck before it is the case this
// text is for.
constexpr const char* SLOW_STARTUP_TEXT = "Starting up is taking longer than it should...";

} // namespace

void LoadingLabel::Update() { ShowText(GetComponent<Text>(), key.c_str()); }

void StartupStatusLabel::Update() {
    auto* label = GetComponent<Text>();
    if (controller != nullptr && controller->startupSlow())
        ShowText(label, "LOADING_SLOW", SLOW_STARTUP_TEXT);
    else
        ShowText(label, MarrowgateUtils::Services::FullInitReady() ? "READY" : "LOADING");
}

void FadeInOnStart::Start() {
    if (auto* fader = GetComponent<Fader>()) {
        fader->SetAlpha(0);
        fader->FadeIn(seconds);
    }
}

void Spinner::Update() {
    const float turn = static_cast<float>(Time::unscaledTimeAsDouble()) * turnsPerSecond;
    const std::vector<Image*> dots = gameObject()->GetComponentsInChildren<Image>(true);
    for (size_t i = 0; i < dots.size(); ++i) {
        // The brightest dot leads and the others trail off behind it around the ring.
        const float place = static_cast<float>(i) / static_cast<float>(dots.size()) + turn;
        Color c = dots[i]->color();
        c.a = 0.25f + 0.75f * (place - std::floor(place));
        dots[i]->SetColor(c);
    }
}

void BuildLoadingScene() {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(BACKGROUND);

    // The loading picture, on a canvas of its own that lives on over the game's first frames.
    GameObject* picture = GameObject::Create("LoadingCanvas");
    auto* canvas = picture->AddComponent<Canvas>();
    canvas->SetSortingOrder(PICTURE_ORDER);
    auto* scaler = picture->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE);
    scaler->SetMatchWidthOrHeight(0.5f);
    RectTransform::Require(picture);
    picture->AddComponent<LoadingCanvas>();
    Transform* root = picture->transform();
    RectTransform* background =
        MakeImage("Background", root, {0, 0}, {0, 0}, SpriteShape::Rectangle, BACKGROUND)
            ->rectTransform();
    background->SetAnchorMin({0, 0});
    background->SetAnchorMax({1, 1});

    Text* title = MakeText("Title", root, {0, 154}, 84);
    title->gameObject()->AddComponent<LoadingLabel>()->key = "GAME_TITLE";
    title->gameObject()->AddComponent<Fader>();
    title->gameObject()->AddComponent<FadeInOnStart>();
    auto* status =
        MakeText("Loading", root, {0, -250}, 30)->gameObject()->AddComponent<StartupStatusLabel>();

    RectTransform* spinner =
        Node("Spinner", root, MIDDLE, {0, -96}, {2 * SPINNER_RADIUS, 2 * SPINNER_RADIUS});
    spinner->gameObject()->AddComponent<Spinner>();
    for (int i = 0; i < SPINNER_DOTS; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * Mathf::PI / SPINNER_DOTS;
        MakeImage("Dot", spinner->transform(),
                  {SPINNER_RADIUS * std::cos(angle), SPINNER_RADIUS * std::sin(angle)},
                  {DOT_SIZE, DOT_SIZE}, SpriteShape::Ellipse, TITLE);
    }

    // Boots the service hub and stays for the whole run.
    GameObject* platform = GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME);
    platform->AddComponent<MarrowgateUtils::PlatformServices>();
    platform->AddComponent<PersistentSettings>();
    // What remote experiments set, and the hooks of the remote business values.
    GameObject::Create("RemoteConfigData")->AddComponent<MarrowgateUtils::RemoteConfigData>();
    GameObject::Create("BusinessUtils")->AddComponent<MarrowgateUtils::BusinessUtils>();
    GameObject* ads = GameObject::Create("AdsManager");
    auto* units = ads->AddComponent<AdsUnitSettings>();
    // The desktop's ads take any unit; these name the game's two units.
    units->adModeConfigs = {
        {AdsUnitSettings::AdModes::BASE, "", "", "tower-crew/rewarded", "tower-crew/interstitial"}};
    ads->AddComponent<AdsManager>();
    status->controller = GameObject::Create("LoadingController")->AddComponent<LoadingController>();
    GameObject::Create("SaveDataConflictHandler")->AddComponent<SaveDataConflictHandler>();
}
