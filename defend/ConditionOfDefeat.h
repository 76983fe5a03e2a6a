#pragma once

#include "engine/Component.h"

// The defeat rule of the defend phase.
// Not built yet: the rule itself (nothing sets gameOver or runs the overtime); only the facts the
// defend state reads and its reset.
class ConditionOfDefeat : public engine::Component {
public:
    // The rule has fired: the game is lost.
    bool gameOver = false;
    // Seconds every avatar has been held with no projectile in flight; 0 outside that overtime.
    float gameOverTimer = 0;
    float timeToGameOver = 1;

    void Reset() {
        gameOver = false;
        gameOverTimer = 0;
    }
    // Some slot holds an avatar that no bird has captured.
    bool AnyAvatarInGame() const;
};
