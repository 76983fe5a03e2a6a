#pragma once

#include "engine/Component.h"

// Base of every spawner; the game states switch spawners on and off.
class SpawnLogic : public engine::Component {
public:
    bool spawning = false;

    virtual void SetSpawning(bool on) { spawning = on; }
};
