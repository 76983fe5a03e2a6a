/*
 * Turns the start of a screen switch into one of two events, depending on whether the coming
 * template is in a list. It unsubscribes on its way into the pool, so a pooled instance hears
 * nothing.
 */
#include "ui/ScreenCanvasSwitcherReceiver.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"

void ScreenCanvasSwitcherReceiver::PoolAwake(bool firstTime) {
    // The first time, Awake does the subscribing.
    if (!firstTime) Subscribe();
}

void ScreenCanvasSwitcherReceiver::Subscribe() {
    GameEventDispatcher::OnStartSwitchScreenCanvas.Add(
        this, &ScreenCanvasSwitcherReceiver::OnStartSwitch);
}

void ScreenCanvasSwitcherReceiver::Unsubscribe() {
    GameEventDispatcher::OnStartSwitchScreenCanvas.Remove(
        this, &ScreenCanvasSwitcherReceiver::OnStartSwitch);
}

void ScreenCanvasSwitcherReceiver::OnStartSwitch(const engine::Template* coming) {
    bool listened = std::find(listeningScreens.begin(), listeningScreens.end(), coming) !=
                    listeningScreens.end();
    // An empty list never matches, not even a switch to no screen.
    if (!listeningScreens.empty() && listened) {
        containEv.Raise();
    } else {
        noContainEv.Raise();
    }
}
