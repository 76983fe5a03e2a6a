/*
 * Activates the bird's move objective at each birth: Start does it on the first use, PoolStart on
 * later ones.
 */
#include "defend/SingleMovementStrategy.h"

#include "defend/MoveObjective.h"
#include "engine/GameObject.h"

void SingleMovementStrategy::PoolStart(bool firstTime) {
    // The first use was started by Start.
    if (!firstTime) ActivateFirstObjective();
}

void SingleMovementStrategy::ActivateFirstObjective() {
    if (auto* objective = GetComponentInChildren<MoveObjective>(true)) objective->Activate(-1);
}
