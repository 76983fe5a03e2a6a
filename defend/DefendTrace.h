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
// A kill made through an effect (fire, a vortex, an explosion...), credited to the weapon at the
// head of its chain.
void EffectKill(const char* effect, const EffectDealersController::EffectChain& chain);

} // namespace DefendTrace
