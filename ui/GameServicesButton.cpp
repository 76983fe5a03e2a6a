/*
 * Switches the account between signed in and signed out and shows one object for each state.
 * Clicks, account events and the end of start-up all lead to UpdateButton, which asks the services
 * afresh, so no copy of the state is kept here.
 */
#include "ui/GameServicesButton.h"

#include "engine/GameObject.h"
#include "services/GameServices.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void GameServicesButton::Awake() {
    PlatformServices::OnGameServicesAccountUpdate.Add(this, &GameServicesButton::UpdateButton);
}

void GameServicesButton::Start() { StartRoutine(WaitForServices()); }

engine::Routine GameServicesButton::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    UpdateButton();
}

void GameServicesButton::OnDestroy() {
    // The event is static and outlives this component, so the pair added in Awake must be taken
    // out again.
    PlatformServices::OnGameServicesAccountUpdate.Remove(this, &GameServicesButton::UpdateButton);
}

void GameServicesButton::OnClick() {
    MarrowgateUtils::IGameServices* gs = Services::GetInstance().GetGameServices();
    if (gs == nullptr) return;
    if (gs->IsSignedIn())
        gs->SignOut();
    else
        gs->SignIn();
    UpdateButton();
}

void GameServicesButton::UpdateButton() {
    MarrowgateUtils::IGameServices* gs = Services::GetInstance().GetGameServices();
    if (gs == nullptr) return;
    const bool in = gs->IsSignedIn();
    // Exactly one of the two is active when both are set.
    if (login) login->SetActive(!in);
    if (logout) logout->SetActive(in);
}
