#pragma once

namespace engine {
class GameObject;
}
class Avatar;

// Trace lines of a round's birds, captures, combos and defeat; they read state and change nothing.
namespace RoundTrace {

void BirdSpawned(const engine::GameObject* bird);
void AvatarCaptured(const Avatar* avatar, const engine::GameObject* bird);
// A bird let go of the avatar (shot down, frozen, bubbled), so it falls and climbs back.
void AvatarReturned(const Avatar* avatar, const engine::GameObject* bird);
void SentToLimbo(const Avatar* avatar, int returnHeight);
// `bird` is none for an avatar that drops back onto the tower by itself.
void BackFromLimbo(const Avatar* avatar, const engine::GameObject* bird);
void Combo(int count);
void Defeat();

} // namespace RoundTrace
