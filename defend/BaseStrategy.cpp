/*
 * Gives bird strategies their common tools: a repeatable choice of avatar, preparation for
 * leaving, and access to the animator. Choices come from the strategy's own generator, so birds
 * agree only if they are seeded alike, make the same number of draws and see the same attackable
 * avatars. AbortEvery relies on the Abort that each derived strategy supplies.
 */
#include "defend/BaseStrategy.h"

#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameManager.h"
#include "core/ScreenAutoKill.h"
#include "core/Visibility.h"
#include "defend/Mover.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace {

bool Attackable(const engine::Ref<AvatarSlot>& slot) {
    const AvatarSlot* s = slot.get();
    // The free check has to come first, because the avatar of an occupied slot is used below
    // without a null test.
    if (s == nullptr || s->IsFree()) return false;
    Avatar* avatar = s->Avatar();
    return avatar->avatarDefend.currentState == AvatarDefend::States::Normal &&
           avatar->targetable();
}

} // namespace

void BaseStrategy::SetRandomSeed(std::optional<int32_t> seed) {
    random = seed.has_value() ? engine::RandomGenerator(*seed) : engine::RandomGenerator();
    // Each randomizer gets the seed itself, not a number drawn from this generator, so adding one
    // does not shift the choices of the others.
    for (IRandomizer* randomizer : gameObject()->GetComponentsInChildren<IRandomizer>(true))
        randomizer->SetSeed(seed);
}

Avatar* BaseStrategy::GetRandomAvatar() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    // Counted, then picked: no list is built for a choice made by every diving bird.
    int32_t count = 0;
    for (const auto& slot : manager->avatarSlots)
        if (Attackable(slot)) ++count;
    // Returning before the draw leaves the generator where it was.
    if (count == 0) return nullptr;
    int32_t pick = random.Next(count);
    // The second pass counts down over attackable slots only. With slots A, B and C, where B is
    // free, the count is 2, and a pick of 1 passes A and returns the avatar of C.
    for (const auto& slot : manager->avatarSlots) {
        if (!Attackable(slot)) continue;
        if (pick-- == 0) return slot->Avatar();
    }
    return nullptr;
}

// Components already on the bird are reused, so calling this twice adds nothing, and a
// ScreenAutoKill that was disabled is switched on.
void BaseStrategy::PrepareForAbort() {
    if (GetComponent<Visibility>() == nullptr) gameObject()->AddComponent<Visibility>();
    auto* autoKill = GetComponent<ScreenAutoKill>();
    if (autoKill == nullptr) autoKill = gameObject()->AddComponent<ScreenAutoKill>();
    autoKill->SetEnabled(true);
    autoKill->wasShown = true;
}

void BaseStrategy::AbortEvery(const std::vector<engine::Ref<engine::GameObject>>& birds) {
    // A copy: an abort may end a bird at once, which takes it off the game's list.
    const std::vector<engine::Ref<engine::GameObject>> copy = birds;
    for (const engine::Ref<engine::GameObject>& bird : copy) {
        // An earlier abort in this loop may have ended this bird too.
        if (bird == nullptr) continue;
        if (auto* strategy = bird->GetComponent<BaseStrategy>()) strategy->Abort();
    }
}

void BaseStrategy::SetAnimatorFloat(std::string_view name, float value) {
    if (auto* animator = GetComponentInChildren<engine::Animator>(true))
        animator->SetFloat(name, value);
}

void BaseStrategy::SetAnimatorTrigger(std::string_view name) {
    if (auto* animator = GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(name);
}
