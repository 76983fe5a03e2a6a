/*
 * Runs a pamphlet from fade-in to destruction. Start takes over the back key and fades the
 * background in; the back key, the new-game button and purchase results all lead to CloseScreen,
 * which fades out and schedules destruction. OnDestroy then leaves the queue and hands the back
 * key back.
 */
#include "ui/ZorblesScreen.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "platform/UrlOpener.h"
#include "services/PlatformServices.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {
const int closeHash = engine::Animator::StringToHash("close");
constexpr float FADE_TIME = 1;
constexpr float FADE_SPEED = 5;
constexpr float DESTROY_DELAY = 1;

engine::Color Clear(engine::Color c) { return {c.r, c.g, c.b, 0}; }
} // namespace

bool ZorblesScreen::ShowScreen() {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->MakeZorblesScreen();
    return true;
}

void ZorblesScreen::Awake() {
    // A function-local static is initialised once, so later instances skip the parameter
    // processing.
    static const bool applied =
        (MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<ZorblesScreen>(), true);
    (void)applied;
}

// Hidden behind another pamphlet it hears no purchase result.
void ZorblesScreen::OnEnable() {
    PlatformServices::OnPurchaseSuccess.Add(this, &ZorblesScreen::Remove);
    PlatformServices::OnPurchaseFailed.Add(this, &ZorblesScreen::Remove);
}

void ZorblesScreen::OnDisable() {
    PlatformServices::OnPurchaseSuccess.Remove(this, &ZorblesScreen::Remove);
    PlatformServices::OnPurchaseFailed.Remove(this, &ZorblesScreen::Remove);
}

void ZorblesScreen::Start() {
    Services& hub = Services::GetInstance();
    prevBackAction = hub.GetBackKeyAction();
    const engine::Ref<ZorblesScreen> self(this);
    hub.SetBackKeyAction([self] {
        if (self != nullptr) self->CloseScreen();
    });
    // Tells OnDestroy that prevBackAction was really saved; if Start never ran, restoring it would
    // overwrite the hub's action with an empty one.
    hasBackKey_ = true;
    // Holds the background's full colour, read before the fade-in overwrites it with zero alpha;
    // CloseScreen fades out from it.
    if (background != nullptr) fadedColor = background->color();
    StartRoutine(Fade(Clear(fadedColor), fadedColor));
    engine::Trace::Emit("PamphletShown", {{"pamphlet", "Zorbles"}});
}

engine::Routine ZorblesScreen::Fade(engine::Color from, engine::Color to) {
    float elapsed = 0;
    while (elapsed < FADE_TIME) {
        // The blend factor is five times the elapsed time: 0.1 s gives 0.5, and 0.2 s reaches the
        // target. The clamp holds it there for the rest of the second.
        elapsed += engine::Time::deltaTime();
        if (background != nullptr)
            background->SetColor(
                engine::Color::Lerp(from, to, std::clamp(FADE_SPEED * elapsed, 0.0f, 1.0f)));
        co_await engine::NextFrame{};
    }
}

void ZorblesScreen::OnNewGameButton() {
    // The opener takes https addresses only and starts the browser without a shell.
    platform::UrlOpener::OpenURL(ZORBLES_LINK_ANDROID_URL);
    CloseScreen();
}

void ZorblesScreen::CloseScreen() {
    // A purchase result can still arrive during the delay before destruction; the flag keeps it
    // from starting a second fade.
    if (closed) return;
    closed = true;
    if (animator != nullptr) animator->SetTrigger(closeHash);
    StartRoutine(Fade(fadedColor, Clear(fadedColor)));
    // Delayed so the close animation and fade can be seen before the object goes.
    engine::Destroy(gameObject(), DESTROY_DELAY);
}

void ZorblesScreen::Remove(const std::string& /*sku*/) { CloseScreen(); }

void ZorblesScreen::Hide() { gameObject()->SetActive(false); }

void ZorblesScreen::Show() { gameObject()->SetActive(true); }

void ZorblesScreen::OnDestroy() {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->RemoveFromQueue(this);
    if (hasBackKey_) Services::GetInstance().SetBackKeyAction(prevBackAction);
    prevBackAction = nullptr;
}
