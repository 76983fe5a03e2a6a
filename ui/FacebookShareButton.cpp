/*
 * Switches between two objects by whether publishing permission is granted. The display is
 * refreshed once the services are ready and again on account updates; a click only makes the
 * request and leaves the refresh to those updates.
 */
#include "ui/FacebookShareButton.h"

#include "engine/GameObject.h"
#include "monetisation/Facebook.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void FacebookShareButton::Start() {
    // Subscribed before the wait, so an update may arrive early; UpdateButtons then returns if
    // there is no Facebook service yet.
    PlatformServices::OnFacebookAccountUpdate.Add(this, &FacebookShareButton::UpdateButtons);
    StartRoutine(WaitForServices());
}

engine::Routine FacebookShareButton::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    UpdateButtons();
}

void FacebookShareButton::OnDestroy() {
    // Pairs with the Add in Start, so no update calls a destroyed object.
    PlatformServices::OnFacebookAccountUpdate.Remove(this, &FacebookShareButton::UpdateButtons);
}

void FacebookShareButton::OnClickLogin() {
    if (MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook())
        facebook->AskPublishPermissions();
}

void FacebookShareButton::UpdateButtons() {
    MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook();
    if (facebook == nullptr) return;
    const bool granted = facebook->HavePublishPermissions();
    if (logInRoot) logInRoot->SetActive(!granted);
    if (logOutRoot) logOutRoot->SetActive(granted);
}
