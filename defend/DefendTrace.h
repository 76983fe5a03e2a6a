#pragma once

#include "defend/EffectDealersController.h"

class Weapon;

// Trace lines of the fight; they read state and change nothing.
namespace DefendTrace {

void Shot(const Weapon& weapon);
void BirdHit(const engine::GameObject* bird, float damage,
             const EffectDealersController::EffectChain& chain);
void BirdKilled(const engine::GameObject* bird, const EffectDealersController::EffectChain& chain);

} // namespace DefendTrace
