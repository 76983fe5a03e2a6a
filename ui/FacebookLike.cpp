/*
 * Waits for the services, then hides the object if the stored flag says the button was already
 * pressed; a press opens the page, stores the flag and hides the object at once.
 */
#include "ui/FacebookLike.h"

#include "engine/GameObject.h"
#include "platform/UrlOpener.h"
#include "services/IGameSettings.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void FacebookLike::Start() { StartRoutine(WaitForServices()); }

engine::Routine FacebookLike::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    MarrowgateUtils::IGameSettings* settings = Services::GetInstance().GetGameSettings();
    // True means already pressed, so it hides the object; an unset flag reads as false.
    if (settings != nullptr && settings->GetBool(SETTINGS_KEY, false))
        gameObject()->SetActive(false);
}

void FacebookLike::OnFacebookLikeButton() {
    platform::UrlOpener::OpenURL(PAGE_URL);
    if (MarrowgateUtils::IGameSettings* settings = Services::GetInstance().GetGameSettings())
        settings->SetBool(SETTINGS_KEY, true);
    gameObject()->SetActive(false);
}
