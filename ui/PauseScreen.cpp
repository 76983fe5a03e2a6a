/*
 * Ties the pause page to the game's paused flag. While the page is entered it listens for the
 * unpause event and takes itself off the screen stack once the game runs again. A resume can also
 * go through the countdown component, which unpauses the game at its end.
 */
#include "ui/PauseScreen.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "ui/PostPauseCountdownScreen.h"
#include "ui/UIObjectTransitionGroup.h"

namespace {

bool GamePaused() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->Paused;
}

} // namespace

void PauseScreen::OnEnter(engine::Vector2 transitionDir) {
    SimpleScreenCanvas::OnEnter(transitionDir);
    GameEventDispatcher::OnGameUnpaused.Add(this, &PauseScreen::OnGameUnpaused);
    current_ = this;
}

void PauseScreen::OnExit(engine::Vector2 transitionDir) {
    SimpleScreenCanvas::OnExit(transitionDir);
    Leave();
}

void PauseScreen::OnDestroy() { Leave(); }

// Runs from both OnExit and OnDestroy, so a page destroyed without exiting still unsubscribes. The
// check on current_ keeps it from clearing a page that entered later.
void PauseScreen::Leave() {
    GameEventDispatcher::OnGameUnpaused.Remove(this, &PauseScreen::OnGameUnpaused);
    if (current_.get() == this) current_.Reset();
}

void PauseScreen::OnFocus() {
    SimpleScreenCanvas::OnFocus();
    // The game was unpaused while this page was still entering.
    if (!GamePaused()) ScreenCanvas::RemoveScreen();
}

void PauseScreen::OnGameUnpaused() {
    if (GamePaused()) return;
    // RemoveScreen names no page, so the prefab check keeps this from removing another screen that
    // is current.
    if (ScreenCanvas::GetCurrentScreenCanvasPrefab() == prefab()) ScreenCanvas::RemoveScreen();
}

void PauseScreen::ExitWithCountdown() {
    if (axisTransitions != nullptr) axisTransitions->Exit();
    if (countdownScreen != nullptr) {
        countdownScreen->StartCountdown();
    } else if (GameManager* manager = GameManager::Instance()) {
        // Nothing to count down on: resume at once rather than stay paused.
        manager->Unpause();
    }
}
