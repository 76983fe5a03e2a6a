/*
 * Clears the current genie's dialog, if there is a genie, before the base class begins the entry.
 */
#include "ui/SettingsScreen.h"

#include "economy/Genie.h"

void SettingsScreen::OnEnter(engine::Vector2 transitionDir) {
    if (Genie* genie = Genie::currentGenie.get()) genie->ClearDialog();
    SimpleScreenCanvas::OnEnter(transitionDir);
}
