/*
 * Asks for confirmation before quitting the run: Ok consumes the game over and reloads the scene,
 * and another answer changes nothing. Without the localisation service the dialog shows the text's
 * key.
 */
#include "ui/RestartButton.h"

#include "core/GameManager.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

void RestartButton::OnRestart() {
    UIWidgetMaker* widgets = UIWidgetMaker::Instance();
    if (widgets == nullptr) return;
    std::string text = QUIT_TO_MENU;
    if (auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport())
        text = i18n->GetString(QUIT_TO_MENU);
    widgets->MakeDialog(
        text,
        [](DialogScreen::ExitState answer) {
            if (answer != DialogScreen::ExitState::Ok) return;
            // Looked up when the answer comes, since the manager may have gone while the dialog
            // was open.
            GameManager* manager = GameManager::Instance();
            if (manager == nullptr) return;
            manager->ConsumeGameOver();
            manager->ReloadScene(true);
        },
        "OK_BTN", "CANCEL_BTN", true, true, false);
}
