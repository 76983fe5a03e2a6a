/*
 * Listens for screen switches so that the tutorial hand is hidden when the tutorial page comes up
 * and shown again at the next switch to another screen.
 */
#include "avatars/FusionParchment.h"

#include "core/GameEventDispatcher.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"

void FusionParchment::Start() {
    GameEventDispatcher::OnStartSwitchScreenCanvas.Add(this,
                                                       &FusionParchment::OnStartSwitchScreenCanvas);
    subscribed_ = true;
}

void FusionParchment::OnDestroy() {
    if (subscribed_)
        GameEventDispatcher::OnStartSwitchScreenCanvas.Remove(
            this, &FusionParchment::OnStartSwitchScreenCanvas);
    subscribed_ = false;
}

void FusionParchment::AddFusionTutorialScreen() {
    if (fusionTutorial != nullptr) ScreenCanvas::AddScreen(fusionTutorial);
}

void FusionParchment::OnStartSwitchScreenCanvas(const engine::Template* screen) {
    TutorialHandManager* hands = TutorialHandManager::Instance();
    // The null check matters when fusionTutorial is unset: a switch to no screen would otherwise
    // count as the tutorial page.
    if (screen != nullptr && screen == fusionTutorial) {
        // A repeated switch to the same page must not ask for a second hide.
        if (tutorialHidden) return;
        tutorialHidden = true;
        if (hands != nullptr) hands->HideTutorialHand();
    } else if (tutorialHidden) {
        // One hide request for the page, given back once: more would release other owners'.
        tutorialHidden = false;
        if (hands != nullptr) hands->ShowTutorialHand();
    }
}
