#pragma once

#include <cstdint>

#include "defend/SpawnLogic.h"

// Plans and releases the births of a defend phase.
// Not built yet: no births are planned; the game manager only holds it.
class SpawnController : public SpawnLogic {
public:
    // Not built yet: the birds still to come in the phase; none are planned.
    int32_t EstimateSpawnCount() const { return 0; }
};
