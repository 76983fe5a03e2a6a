/*
 * Writes the fight's events as trace lines, each an event name with a few named values. Each event
 * function returns at once while no trace is open, so no names are built for nothing. Shooters are
 * looked up from the firing object: directly from the weapon for a shot, through the effect
 * chain's origin for kills.
 */
#include "defend/DefendTrace.h"

#include <string>

#include "avatars/Avatar.h"
#include "defend/Weapon.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"

namespace {

// A copy is named by its template, a scene object by its own name.
std::string NameOf(const engine::GameObject* go) {
    if (go == nullptr) return "";
    if (const engine::Template* t = go->sourceTemplate()) return t->name();
    return go->name();
}

// The avatar that fired, else the name of the object of the weapon.
std::string ShooterOf(const engine::GameObject* origin) {
    // A chain whose origin is unset or gone gives an empty name rather than a crash.
    if (origin == nullptr) return "";
    // An avatar with an empty name counts as none, so the line falls back to the weapon's object.
    if (const auto* avatar = origin->GetComponentInParent<Avatar>();
        avatar != nullptr && !avatar->avatarName.empty())
        return avatar->avatarName;
    return NameOf(origin);
}

} // namespace

namespace DefendTrace {

void Shot(const Weapon& weapon, const engine::Template* projectile) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("Shot", {{"avatar", ShooterOf(weapon.gameObject())},
                                 {"weapon", projectile != nullptr ? projectile->name() : ""}});
}

void BirdHit(const engine::GameObject* bird, float damage,
             const EffectDealersController::EffectChain& chain) {
    if (!engine::Trace::IsOpen()) return;
    // The kill count is the chain's value at the moment of the call.
    engine::Trace::Emit("BirdHit",
                        {{"bird", NameOf(bird)}, {"damage", damage}, {"chain", chain.kills}});
}

void BirdKilled(const engine::GameObject* bird, const EffectDealersController::EffectChain& chain) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("BirdKilled",
                        {{"bird", NameOf(bird)}, {"by", ShooterOf(chain.origin.get())}});
}

void EffectKill(const char* effect, const EffectDealersController::EffectChain& chain) {
    if (!engine::Trace::IsOpen()) return;
    // The "weapon" value holds the avatar's name when an avatar fired.
    engine::Trace::Emit(
        "EffectKill",
        {{"effect", effect}, {"weapon", ShooterOf(chain.origin.get())}, {"chain", chain.kills}});
}

} // namespace DefendTrace
