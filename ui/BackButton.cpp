/*
 * Ties the HUD's back button to the device back key. The button stays disabled until the services
 * are up; from then on the transition controller's events drive OnShow, which saves the key's
 * current action and installs its own, and OnHide, which puts the saved one back. A key press goes
 * through OnBackKey to OnBack, which drops it while the screen is locked.
 */
#include "ui/BackButton.h"

#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "services/Services.h"
#include "ui/GeneralUI.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

void BackButton::Awake() {
    button = GetComponentInChildren<engine::Button>(true);
    if (button != nullptr) button->SetInteractable(false);
}

void BackButton::Start() { StartRoutine(WaitForServices()); }

engine::Routine BackButton::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return; // no hub to wait for (logged by the hub)
    co_await wait;
    if (button != nullptr) button->SetInteractable(true);
    if (auto* controller = GetComponent<UIObjectTransitionController>()) {
        controller->OnEnter.Add(this, &BackButton::OnShow);
        controller->OnExit.Add(this, &BackButton::OnHide);
    }
}

std::function<void()> BackButton::OwnAction() {
    // The action can run long after it is made, so it tests a Ref at press time instead of relying
    // on a bare this.
    engine::Ref<BackButton> self(this);
    return [self] {
        if (self != nullptr) self->OnBackKey();
    };
}

void BackButton::OnShow(engine::Vector2) {
    // Read before the key is overwritten; the other way round, the button would save its own
    // action.
    previousAction = Services::GetInstance().GetBackKeyAction();
    Services::GetInstance().SetBackKeyAction(OwnAction());
}

void BackButton::OnHide(engine::Vector2) {
    if (!previousAction) {
        Services::GetInstance().ResetBackKeyAction();
    } else {
        Services::GetInstance().SetBackKeyAction(previousAction);
    }
}

void BackButton::OnBackKey() {
    // The platform cleared the key just before calling; keep owning it.
    Services::GetInstance().SetBackKeyAction(OwnAction());
    OnBack();
}

void BackButton::OnBack() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr && maker->IsScreenLocked()) return;
    ForceBack();
}

void BackButton::ForceBack() {
    if (GeneralUI* hud = GeneralUI::Instance()) hud->Back();
}
