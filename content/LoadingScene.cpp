#include "content/LoadingScene.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "services/I18NSupport.h"
#include "services/PersistentSettings.h"
#include "services/PlatformServices.h"
#include "services/RemoteConfigData.h"
#include "services/Services.h"
#include "ui/Fader.h"
#include "ui/LoadingController.h"
#include "ui/SaveDataConflictHandler.h"

using namespace engine;

namespace {

constexpr Color BACKGROUND = Color::FromRgb(0x2B4C7E);
constexpr Color TITLE = Color::FromRgb(0xFFF4D6);
constexpr int SPINNER_DOTS = 8;
constexpr float SPINNER_RADIUS = 0.55f;

GameObject* MakeText(const char* name, const char* text, Vector3 position, float size,
                     Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* label = go->AddComponent<TextRenderer>();
    label->SetText(text);
    label->SetCharacterSize(size);
    label->SetColor(color);
    return go;
}

// The text of `key` once the language table is loaded, else `fallback` when there is one.
void ShowText(TextRenderer* label, const char* key, const char* fallback = nullptr) {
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

void LoadingLabel::Update() { ShowText(GetComponent<TextRenderer>(), key.c_str()); }

void StartupStatusLabel::Update() {
    auto* label = GetComponent<TextRenderer>();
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
    transform()->Rotate({0, 0, degreesPerSecond * Time::unscaledDeltaTime()});
}

void BuildLoadingScene() {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(BACKGROUND);

    GameObject* title = MakeText("Title", "", {0, 1.6f, 0}, 0.9f, TITLE);
    title->AddComponent<LoadingLabel>()->key = "GAME_TITLE";
    title->AddComponent<Fader>();
    title->AddComponent<FadeInOnStart>();
    auto* status =
        MakeText("Loading", "", {0, -2.6f, 0}, 0.32f, TITLE)->AddComponent<StartupStatusLabel>();

    // Boots the service hub and stays for the whole run.
    GameObject* platform = GameObject::Create(MarrowgateUtils::PlatformServices::OBJECT_NAME);
    platform->AddComponent<MarrowgateUtils::PlatformServices>();
    platform->AddComponent<PersistentSettings>();
    // What remote experiments set, and the hooks of the remote business values.
    GameObject::Create("RemoteConfigData")->AddComponent<MarrowgateUtils::RemoteConfigData>();
    GameObject::Create("BusinessUtils")->AddComponent<MarrowgateUtils::BusinessUtils>();
    status->controller = GameObject::Create("LoadingController")->AddComponent<LoadingController>();
    GameObject::Create("SaveDataConflictHandler")->AddComponent<SaveDataConflictHandler>();

    GameObject* spinner = GameObject::Create("Spinner");
    spinner->transform()->SetPosition({0, -1.0f, 0});
    spinner->AddComponent<Spinner>();
    for (int i = 0; i < SPINNER_DOTS; ++i) {
        // Dots fade around the ring so the turn reads as motion.
        float angle = static_cast<float>(i) * 2.0f * Mathf::PI / SPINNER_DOTS;
        GameObject* dot = GameObject::Create("Dot");
        dot->transform()->SetParent(spinner->transform(), false);
        dot->transform()->SetLocalPosition(
            {SPINNER_RADIUS * std::cos(angle), SPINNER_RADIUS * std::sin(angle), 0});
        auto* sprite = dot->AddComponent<SpriteRenderer>();
        sprite->SetShape(SpriteShape::Ellipse);
        sprite->SetSize({0.22f, 0.22f});
        Color c = TITLE;
        c.a = 0.25f + 0.75f * static_cast<float>(i) / (SPINNER_DOTS - 1);
        sprite->SetColor(c);
    }
}
