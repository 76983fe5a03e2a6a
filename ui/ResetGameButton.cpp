/*
 * Wipes the player's progress after a confirmation and reloads the scene behind a curtain.
 * ResetGame opens the dialog and its Ok answer starts ResetRoutine. TextWhenReady swaps the
 * dialog's text from its key to the localised string once the services can give it.
 */
#include "ui/ResetGameButton.h"

#include "avatars/AvatarSettings.h"
#include "avatars/GoToFussionScreenButton.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/Utils.h"
#include "economy/StoreVase.h"
#include "economy/UnlockManager.h"
#include "engine/Ref.h"
#include "services/I18NSupport.h"
#include "services/IPersistentStorage.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

namespace {
// The curtain is closed by then.
constexpr float CURTAIN_TIME = 1.2f;
} // namespace

void ResetGameButton::Awake() { StartRoutine(TextWhenReady()); }

engine::Routine ResetGameButton::TextWhenReady() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (wait.IsRunning()) co_await wait;
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        dialogText = i18n->GetString(DIALOG_TEXT_ID);
}

void ResetGameButton::ResetGame() {
    UIWidgetMaker* widgets = UIWidgetMaker::Instance();
    if (widgets == nullptr) return;
    // The answer comes later, when this button may be gone, so the callback holds a Ref and tests
    // it before starting the routine.
    widgets->MakeDialog(
        dialogText,
        [self = engine::Ref<ResetGameButton>(this)](DialogScreen::ExitState answer) {
            if (self != nullptr && answer == DialogScreen::ExitState::Ok)
                self->StartRoutine(self->ResetRoutine());
        },
        "OK_BTN", "CANCEL_BTN", true, true, true);
}

engine::Routine ResetGameButton::ResetRoutine() {
    UIWidgetMaker* widgets = UIWidgetMaker::Instance();
    if (widgets != nullptr) {
        widgets->LockScreen(true);
        widgets->MakeTransition();
    }
    // Unscaled, so the wait ends even when the time scale is zero.
    co_await Utils::WaitUnscaledTime(CURTAIN_TIME);
    // Looked up again, because the instance may have changed or gone during the wait.
    if (widgets = UIWidgetMaker::Instance(); widgets != nullptr) widgets->LockScreen(false);
    StoreVase::ResetMemento();
    GoToFussionScreenButton::ResetMemento();
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->gameplayStats != nullptr) manager->gameplayStats->ResetAll();
    if (UnlockManager* unlocks = UnlockManager::Instance()) unlocks->ResetUnlockMng();
    AvatarSettings::ResetGame();
    // Saving comes after the resets above so that the storage holds the wiped state, and the
    // reload comes last so that the new scene starts from it.
    Services::GetInstance().GetPersistentStorage().SaveAll();
    Services::GetInstance().ResetGameState();
    if (manager != nullptr) manager->ReloadScene(false);
}
