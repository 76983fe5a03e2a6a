/*
 * Swaps two objects by the signed-in state of the game services. While enabled it listens for
 * account updates, and each one runs UpdateButtons. The click handlers only ask the service to
 * sign in or out and leave the faces to that update.
 */
#include "ui/SignInGameCenterStates.h"

#include "engine/GameObject.h"
#include "services/GameServices.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

namespace {
MarrowgateUtils::IGameServices* GameServices() { return Services::GetInstance().GetGameServices(); }
} // namespace

void SignInGameCenterStates::OnEnable() {
    PlatformServices::OnGameServicesAccountUpdate.Add(this, &SignInGameCenterStates::UpdateButtons);
    // Updates raised while this was disabled went unheard, so the faces are refreshed at once.
    UpdateButtons();
}

void SignInGameCenterStates::OnDisable() {
    PlatformServices::OnGameServicesAccountUpdate.Remove(this,
                                                         &SignInGameCenterStates::UpdateButtons);
}

void SignInGameCenterStates::OnClickSignIn() {
    if (auto* gs = GameServices()) gs->SignIn();
}

void SignInGameCenterStates::OnClickSignOut() {
    if (auto* gs = GameServices()) gs->SignOut();
}

void SignInGameCenterStates::UpdateButtons() {
    MarrowgateUtils::IGameServices* gs = GameServices();
    // With no service, both faces stay as they were.
    if (gs == nullptr) return;
    const bool in = gs->IsSignedIn();
    if (signInRoot) signInRoot->SetActive(!in);
    if (signOutRoot) signOutRoot->SetActive(in);
}
