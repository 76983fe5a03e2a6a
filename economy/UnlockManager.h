#pragma once

#include <cstdint>

#include "core/Singleton.h"

class AvatarSettings;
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

    // Copies ready to place: saved spare copies plus the cart's pending change, never below 0.
    static int32_t GetStackedAvatars(AvatarSettings& settings);
    static void ConsumeTemporalStock(AvatarSettings& settings);
    static void AddTemporalStock(AvatarSettings& settings);
    // A cart was emptied without paying: every pending change is dropped.
    void ClearTemporalStock();
    // A cart was paid: every pending change joins the saved spare copies.
    void PersistTemporalStock();
};
