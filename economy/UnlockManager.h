#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"

namespace engine {
class Template;
}
class AvatarSettings;

// The avatar unlocks: the unlock gem and the avatars available to jars, and the copies of
// avatars a shopping cart holds before it is paid.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // Not built yet: the unlock gem's record, the pending unlock and the available avatars;
    // does nothing.
    void Initialize() {}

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
};
