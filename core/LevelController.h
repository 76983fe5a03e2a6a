#pragma once

#include "core/Singleton.h"

// The levels laid over the tower.
class LevelController : public Singleton<LevelController> {
public:
    // Restarts the level counter, sets the tower to the saved height and makes the first level.
    void Initialize() {}
    void ResetTimers() {}
};
