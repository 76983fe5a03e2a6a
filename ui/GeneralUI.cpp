/*
 * Switches HUD parts on and off and runs the back action that the focused screen has left here.
 * Pausing and unpausing arrive as events and change the detail of the currency part, while
 * GotoMainMenu repeats the back action until the main menu is current.
 */
#include "ui/GeneralUI.h"

#include <string>

#include "core/GameEventDispatcher.h"
#include "engine/Template.h"

void GeneralUI::Awake() {
    Singleton<GeneralUI>::Awake();
    if (IsDuplicate()) return;
    GameEventDispatcher::OnGamePaused.Add(this, &GeneralUI::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Add(this, &GeneralUI::OnGameUnpaused);
}

void GeneralUI::OnDestroy() {
    GameEventDispatcher::OnGamePaused.Remove(this, &GeneralUI::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Remove(this, &GeneralUI::OnGameUnpaused);
    Singleton<GeneralUI>::OnDestroy();
}

void GeneralUI::ShowHeight(HeightMode mode) {
    // SetVisible fires its events even for an unchanged value, so this test keeps a repeated mode
    // from replaying them.
    if (mode == currHeightMode) return;
    currHeightMode = mode;
    partialHeight.SetVisible(mode == HeightMode::Partial);
    bestHeight.SetVisible(mode == HeightMode::Best);
}

void GeneralUI::Back() {
    if (backAction) backAction();
}

engine::Routine GeneralUI::GotoMainMenu() {
    engine::Ref<GeneralUI> self(this);
    std::string left;
    while (self != nullptr) {
        const engine::Template* current = ScreenCanvas::GetCurrentScreenCanvasPrefab();
        // No screen at all: there is no way back to look for.
        if (current == nullptr || current->name() == MAIN_MENU_SCREEN) co_return;
        // Back runs once per screen: after leaving A, `left` is A, and the loop waits frame by
        // frame until another name is current.
        if (self->backAction && current->name() != left) {
            left = current->name();
            self->backAction();
            continue;
        }
        co_await engine::EndOfFrame{};
    }
}
