#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"

// The desktop store's purchase sheet, answered as a player would: "Buy", "Cancel" or "Fail".
// False when no sheet is up.
inline bool AnswerDesktopSheet(const std::string& choice) {
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(false)) {
        engine::Transform* panel = button->transform()->parent();
        engine::Transform* sheet = panel != nullptr ? panel->parent() : nullptr;
        if (sheet == nullptr || sheet->gameObject()->name() != "DesktopPurchaseSheet") continue;
        if (button->gameObject()->name() != choice) continue;
        button->onClick.Raise();
        return true;
    }
    return false;
}

inline bool DesktopSheetShown() {
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(false))
        if (canvas->gameObject()->name() == "DesktopPurchaseSheet") return true;
    return false;
}
