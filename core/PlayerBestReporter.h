#pragma once

#include "engine/Component.h"

// Lets the player metrics read the best score and height from the play statistics on the same
// object, so what they show and submit is the game's real best.
class PlayerBestReporter : public engine::Component {
protected:
    void Awake() override;
};
