/*
 * Writes the events of a round to the engine's trace. Each function returns first if no trace is
 * open, so names and kinds are looked up only when they will be recorded. A null bird or avatar is
 * written as an empty string, so callers need not check for one.
 */
#include "defend/RoundTrace.h"

#include <string>

#include "avatars/Avatar.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/DirectAttackStrategy.h"
#include "defend/PurpleBirdStrategy.h"
#include "defend/RangedAttackStrategy.h"
#include "defend/RedBirdStrategy.h"
#include "defend/SingleMovementStrategy.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"

namespace {

// A copy is named by its template, a scene object by its own name.
std::string NameOf(const engine::GameObject* go) {
    if (go == nullptr) return "";
    // Copies of one template share its name here, whatever the single objects are called.
    if (const engine::Template* t = go->sourceTemplate()) return t->name();
    return go->name();
}

// How the bird flies, by its strategy.
const char* KindOf(const engine::GameObject* bird) {
    if (bird == nullptr) return "";
    // The first match decides, so the order of these tests matters for a bird that carries more
    // than one of the strategies.
    if (bird->GetComponent<BirdRndAttackStrategy>() != nullptr) return "common";
    if (bird->GetComponent<PurpleBirdStrategy>() != nullptr) return "purple";
    if (bird->GetComponent<RedBirdStrategy>() != nullptr) return "red";
    if (bird->GetComponent<RangedAttackStrategy>() != nullptr) return "ranged";
    if (bird->GetComponent<DirectAttackStrategy>() != nullptr) return "direct";
    if (bird->GetComponent<SingleMovementStrategy>() != nullptr) return "single";
    return "other";
}

std::string AvatarName(const Avatar* avatar) { return avatar != nullptr ? avatar->avatarName : ""; }

} // namespace

namespace RoundTrace {

void BirdSpawned(const engine::GameObject* bird) {
    if (!engine::Trace::IsOpen()) return;
    // The name tells which template the bird came from and the kind how it flies, so birds with
    // different names can share a kind.
    engine::Trace::Emit("BirdSpawned", {{"bird", NameOf(bird)}, {"kind", KindOf(bird)}});
}

void AvatarCaptured(const Avatar* avatar, const engine::GameObject* bird) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("AvatarCaptured", {{"avatar", AvatarName(avatar)}, {"bird", NameOf(bird)}});
}

void AvatarReturned(const Avatar* avatar, const engine::GameObject* bird) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("AvatarReturned", {{"avatar", AvatarName(avatar)}, {"bird", NameOf(bird)}});
}

void SentToLimbo(const Avatar* avatar, int returnHeight) {
    if (!engine::Trace::IsOpen()) return;
    // The return height is written as a number, in the place where the other avatar events name a
    // bird.
    engine::Trace::Emit("AvatarSentToLimbo",
                        {{"avatar", AvatarName(avatar)}, {"returnHeight", returnHeight}});
}

void BackFromLimbo(const Avatar* avatar, const engine::GameObject* bird) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("AvatarBackFromLimbo",
                        {{"avatar", AvatarName(avatar)}, {"bird", NameOf(bird)}});
}

void Combo(int count) {
    if (!engine::Trace::IsOpen()) return;
    engine::Trace::Emit("Combo", {{"count", count}});
}

void Defeat() {
    if (!engine::Trace::IsOpen()) return;
    // Has no fields: that it happened, and where it stands among the other events, is all it
    // records.
    engine::Trace::Emit("Defeat");
}

} // namespace RoundTrace
