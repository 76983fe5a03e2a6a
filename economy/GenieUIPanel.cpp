/*
 * Drives the buttons and spoken tips shown during a genie's visit. Start places the ready button,
 * launches Tips and publishes the panel as CurrentPanel. Tips fills in the genie reference once
 * the camera rests, and the button checks depend on that reference. Destroy hides both buttons,
 * waits, then hands the panel to the pool.
 */
#include "economy/GenieUIPanel.h"

#include "avatars/FusionPlatform.h"
#include "avatars/GoToFussionScreenButton.h"
#include "core/CameraController.h"
#include "core/ContinueState.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "economy/Genie.h"
#include "economy/GenieDialogMng.h"
#include "engine/GameObject.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"

namespace {

// Speaks the key itself when there is no translation service; without a dialog manager nothing is
// said.
void Say(const char* key, float delay) {
    std::string text = key;
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        text = i18n->GetString(key);
    if (GenieDialogMng* dialogs = GenieDialogMng::Instance()) dialogs->ShowDialog(text, delay);
}

} // namespace

void GenieUIPanel::Start() {
    PlaceReadyButton();
    StartRoutine(Tips());
    CurrentPanel = this;
}

void GenieUIPanel::PlaceReadyButton() {
    GameManager* manager = GameManager::Instance();
    if (menuReadyPlace == nullptr || readyButton == nullptr || manager == nullptr ||
        dynamic_cast<ContinueState*>(manager->gameState.get()) == nullptr)
        return;
    auto* rect = readyButton->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    // Anchored position and size delta are relative to the anchors, so all four values are copied
    // together.
    rect->SetAnchorMin(menuReadyPlace->anchorMin());
    rect->SetAnchorMax(menuReadyPlace->anchorMax());
    rect->SetAnchoredPosition(menuReadyPlace->anchoredPosition());
    rect->SetSizeDelta(menuReadyPlace->sizeDelta());
}

engine::Routine GenieUIPanel::Tips() {
    // Polls once a frame until the camera has stopped; a missing controller ends the wait at once.
    while (CameraController* rig = CameraController::Instance()) {
        if (rig->MovementIsDone()) break;
        co_await engine::NextFrame{};
    }
    genie = Genie::currentGenie.get();
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || dynamic_cast<ContinueState*>(manager->gameState.get()) == nullptr)
        co_return;
    const bool fusionDue = GoToFussionScreenButton::requiredFusionTutorial();
    MarrowgateUtils::Log::d("GenieUIPanel: fusion tutorial required: {0}", fusionDue);
    // The fusion reminder wins, so a visit that meets both conditions gets one tip, not two.
    if (fusionDue)
        Say(GO_TO_FUSION, 0.1f);
    else if (manager->FirstFight)
        Say(WELCOME_BACK, 0.1f);
}

void GenieUIPanel::ShowWelcomeTip() { Say(WELCOME_BACK, 0); }

// Leaves the button untouched until Tips has set genie, whereas SwitchButtons hides it in that
// case.
void GenieUIPanel::CheckReadyButton() {
    if (readyButton == nullptr || genie == nullptr) return;
    // Swaps on the fusion platform are no crew to start a run with.
    readyButton->SetActive(genie->IsConfigurationValid() && !FusionPlatform::IsVisible());
}

void GenieUIPanel::SwitchButtons(bool storeActive) {
    if (readyButton != nullptr)
        readyButton->SetActive(!storeActive && genie != nullptr && genie->IsConfigurationValid() &&
                               !FusionPlatform::IsVisible());
    if (backButton != nullptr) backButton->SetActive(storeActive);
}

void GenieUIPanel::Destroy() {
    if (!destroying) StartRoutine(DestroyRoutine());
}

engine::Routine GenieUIPanel::DestroyRoutine() {
    destroying = true;
    if (readyButton != nullptr) readyButton->SetActive(false);
    if (backButton != nullptr) backButton->SetActive(false);
    co_await engine::WaitForSeconds(DESTROY_DELAY);
    destroying = false;
    // Another panel may have become current during the one-second wait, and its entry must
    // survive.
    if (CurrentPanel.get() == this) CurrentPanel.Reset();
    Pool::Destroy(gameObject());
}
