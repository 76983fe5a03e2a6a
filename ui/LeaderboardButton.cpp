/*
 * Opens the leaderboard on a press, either directly or after a sign-in. In the second case
 * ShowLeaderboard is the handler of the account event and removes itself when it runs.
 */
#include "ui/LeaderboardButton.h"

#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "services/GameServices.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void LeaderboardButton::Start() {
    gameServices = Services::GetInstance().GetGameServices();
    button = GetComponent<engine::Button>();
}

void LeaderboardButton::OnDestroy() {
    // Needed when the object goes away during a sign-in, as the event would still hold it.
    PlatformServices::OnGameServicesAccountUpdate.Remove(this, &LeaderboardButton::ShowLeaderboard);
}

void LeaderboardButton::OpenLeaderboardButton() {
    // A second press during a sign-in would otherwise add the handler again.
    if (working || gameServices == nullptr) return;
    working = true;
    if (button) button->SetInteractable(false);
    if (gameServices->IsSignedIn()) {
        ShowLeaderboard();
        return;
    }
    // Only the next account update ends the wait, whatever the sign-in's outcome.
    PlatformServices::OnGameServicesAccountUpdate.Add(this, &LeaderboardButton::ShowLeaderboard);
    // Called after subscribing, so an update raised during the call is not missed.
    gameServices->SignIn();
}

void LeaderboardButton::ShowLeaderboard() {
    working = false;
    if (button) button->SetInteractable(true);
    PlatformServices::OnGameServicesAccountUpdate.Remove(this, &LeaderboardButton::ShowLeaderboard);
    if (gameServices != nullptr) gameServices->ShowLeaderboard();
}
