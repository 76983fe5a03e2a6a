#pragma once

#include "engine/Component.h"

// Base of every spawner: game states switch spawners on and off with their phase.
// Not built yet: the spawners themselves; the base only keeps the flag.
class SpawnLogic : public engine::Component {
public:
    bool spawning = false;

    virtual void SetSpawning(bool on) { spawning = on; }
};
