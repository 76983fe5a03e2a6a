/*
 * Switches its own object on or off to match the game services sign-in state, on each account
 * update and after waiting for services that are still initialising.
 */
#include "ui/VisibleWhenSignedInToGameCenter.h"

#include "engine/GameObject.h"
#include "services/GameServices.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void VisibleWhenSignedInToGameCenter::Awake() {
    // Stays subscribed until OnDestroy, not just while enabled: UpdateVisibility deactivates this
    // very object and must still be called to show it again.
    PlatformServices::OnGameServicesAccountUpdate.Add(
        this, &VisibleWhenSignedInToGameCenter::UpdateVisibility);
}

void VisibleWhenSignedInToGameCenter::Start() { StartRoutine(WaitForServices()); }

engine::Routine VisibleWhenSignedInToGameCenter::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    UpdateVisibility();
}

void VisibleWhenSignedInToGameCenter::OnDestroy() {
    PlatformServices::OnGameServicesAccountUpdate.Remove(
        this, &VisibleWhenSignedInToGameCenter::UpdateVisibility);
}

void VisibleWhenSignedInToGameCenter::UpdateVisibility() {
    MarrowgateUtils::IGameServices* gs = Services::GetInstance().GetGameServices();
    // Without game services the object keeps its current state.
    if (gs != nullptr) gameObject()->SetActive(gs->IsSignedIn());
}
