#pragma once

#include "defend/EffectDealersController.h"

namespace engine {
class Template;
}
class Weapon;

// Trace lines of the fight; they read state and change nothing.
namespace DefendTrace {

void Shot(const Weapon& weapon, const engine::Template* projectile);
void BirdHit(const engine::GameObject* bird, float damage,
             const EffectDealersController::EffectChain& chain);
void BirdKilled(const engine::GameObject* bird, const EffectDealersController::EffectChain& chain);

} // namespace DefendTrace
