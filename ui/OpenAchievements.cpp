/*
 * Asks for the achievements page or for sign-in, never both in one call, so signing in does not
 * lead on to the page here.
 */
#include "ui/OpenAchievements.h"

#include "services/GameServices.h"
#include "services/Services.h"

void OpenAchievements::Open() {
    MarrowgateUtils::IGameServices* gs = MarrowgateUtils::Services::GetInstance().GetGameServices();
    if (gs == nullptr) return;
    if (gs->IsSignedIn())
        gs->ShowAchievements();
    else
        gs->SignIn();
}
