/*
 * Shows one of two objects according to the login state. Once the services are ready it subscribes
 * to account updates, so changes made elsewhere also reach UpdateButton, and a click refreshes it
 * directly.
 */
#include "ui/FacebookLoginButton.h"

#include "engine/GameObject.h"
#include "monetisation/Facebook.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void FacebookLoginButton::Start() { StartRoutine(WaitForServices()); }

engine::Routine FacebookLoginButton::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    PlatformServices::OnFacebookAccountUpdate.Add(this, &FacebookLoginButton::UpdateButton);
    // Records that the handler was added, as the object can be destroyed before the wait ends;
    // OnDestroy removes only what was added.
    subscribed_ = true;
    UpdateButton();
}

void FacebookLoginButton::OnDestroy() {
    if (subscribed_)
        PlatformServices::OnFacebookAccountUpdate.Remove(this, &FacebookLoginButton::UpdateButton);
}

void FacebookLoginButton::OnClick() {
    MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook();
    if (facebook == nullptr) return;
    if (facebook->IsLoggedIn())
        facebook->Logout();
    else
        facebook->Login();
    // Shows the state as it stands right after the call; a later change arrives through the
    // account update.
    UpdateButton();
}

void FacebookLoginButton::UpdateButton() {
    MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook();
    if (facebook == nullptr) return;
    const bool in = facebook->IsLoggedIn();
    if (login) login->SetActive(!in);
    if (logout) logout->SetActive(in);
}
