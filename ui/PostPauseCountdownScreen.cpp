/*
 * Delays the return to play after a pause. StartCountdown hides the HUD's parts, plays the enter
 * transition and arms the timer, Update advances it each frame, and Finish plays the exit
 * transition and unpauses the game.
 */
#include "ui/PostPauseCountdownScreen.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIGraphics.h"
#include "services/RemoteGameDesign.h"
#include "ui/GeneralUI.h"
#include "ui/UIObjectTransitionController.h"

PostPauseCountdownScreen::PostPauseCountdownScreen() {
    // The function-local static registers the parameters once, with the first instance built,
    // however many follow.
    static const bool registered =
        (MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<PostPauseCountdownScreen>(), true);
    (void)registered;
}

void PostPauseCountdownScreen::StartCountdown() {
    if (GeneralUI* hud = GeneralUI::Instance()) {
        hud->ShowBack(false);
        hud->ShowCurrency(false);
        hud->ShowFusionBtn(false);
        hud->ShowNextUnlock(false);
        hud->ShowHeight(HeightMode::None);
        hud->ShowPause(false);
        hud->ShowProgressBtn(false);
        hud->ShowSettingsBtn(false);
        hud->DetailCurrency(false);
        hud->DetailNextUnlock(false);
    }
    if (auto* controller = GetComponent<UIObjectTransitionController>()) controller->Enter();
    // The round is on its way back: what the pause page offered goes now, not when play starts.
    OnCountdownStarted.Raise();
    running = true;
    timer = 0;
    // A countdown of no length would never reach its end and leave the game paused.
    if (countdownTime <= 0) {
        Finish();
        ShowLabel();
    }
}

void PostPauseCountdownScreen::Update() {
    if (!running || timer >= countdownTime) return;
    // Unscaled time keeps the count going even when the pause has set the time scale to zero.
    timer += engine::Time::unscaledDeltaTime();
    if (timer >= countdownTime) {
        // Clamped so that the last label reads exactly 0.
        timer = countdownTime;
        Finish();
    }
    ShowLabel();
}

void PostPauseCountdownScreen::ShowLabel() {
    if (countdownLabel == nullptr) return;
    float left = std::max(0.0f, countdownTime - timer);
    // Rounded up: with a length of 3.5 the label reads 4 at first, 3 from half a second on, and 0
    // only at the end.
    countdownLabel->SetText(engine::FormatNumber(std::ceil(left), "0"));
}

void PostPauseCountdownScreen::Finish() {
    running = false;
    if (auto* controller = GetComponent<UIObjectTransitionController>()) controller->Exit();
    if (GameManager* manager = GameManager::Instance()) manager->Unpause();
}
