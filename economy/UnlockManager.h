#pragma once

#include <cstdint>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "core/Singleton.h"

namespace engine {
class Template;
}

// The avatar unlocks: the unlock gem and the avatars available to jars, and the copies of
// avatars a shopping cart holds before it is paid.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // The avatar chosen for the next unlock and not yet carried out; none while no unlock is
    // pending.
    // Not built yet: the unlock gem that chooses it; nothing sets it in play.
    const engine::Template* pendingUnlock = nullptr;

    // Not built yet: the unlock gem's record and the avatars available to jars; does nothing.
    void Initialize() {}
    bool AreUnlocksAvailable() const { return pendingUnlock != nullptr; }

    // Not built yet: the unlocks themselves; none has happened, so the first four fixed unlocks
    // are all still to come.
    static int32_t GetUnlockedAvatarsCount() { return 0; }
    static bool IsThereFixedUnlocks() { return true; }
    // Not built yet: the list kept with the unlocks; the avatars unlocked now, in registry order.
    static std::vector<const engine::Template*> AvailableAvatars();

    // Copies ready to place: saved spare copies plus the cart's pending change, never below 0.
    static int32_t GetStackedAvatars(AvatarSettings& settings);
    static void ConsumeTemporalStock(AvatarSettings& settings);
    static void AddTemporalStock(AvatarSettings& settings);
    // A cart was emptied without paying: every pending change is dropped.
    void ClearTemporalStock();
    // A cart was paid: every pending change joins the saved spare copies.
    void PersistTemporalStock();

    // Its saved flag, or unlocked from the start; false for an unknown template.
    static bool IsAvatarUnlocked(const engine::Template* avatarTemplate) {
        AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate);
        return settings != nullptr && (settings->unlocked() || settings->initiallyUnlocked);
    }
    // Not built yet: the available list, the pending unlock, the unlock events and the
    // difficulty; only sets the saved flag.
    static void UnlockAvatar(const engine::Template* avatarTemplate) {
        if (AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate))
            settings->SetUnlocked(true);
    }
    // Not built yet: the unlock gem; no unlock is ever pending.
    static const engine::Template* ConsumeNextUnlock() { return nullptr; }
    // Not built yet: the count by the tower's height; an unlock gives one copy.
    static int32_t CalculateAvatarCountForRating(Avatar::AvatarRarity /*rarity*/) { return 1; }
};
