#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

// The settings' reset: after a confirmation it wipes the player's progress and starts over.
class ResetGameButton : public engine::Component {
public:
    static constexpr const char* DIALOG_TEXT_ID = "RESET_CONFIRMATION_TEXT";
    std::string dialogText = DIALOG_TEXT_ID;

    // Bound to the button.
    void ResetGame();

protected:
    void Awake() override;

private:
    engine::Routine TextWhenReady();
    engine::Routine ResetRoutine();
};
