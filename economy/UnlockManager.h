#pragma once

#include <cstdint>

#include "core/Singleton.h"

class AvatarSettings;

// The avatar unlocks: the unlock gem and the avatars available to jars, and the copies of
// avatars a shopping cart holds before it is paid.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // Not built yet: the unlock gem's record, the pending unlock and the available avatars;
    // does nothing.
    void Initialize() {}

    // Copies ready to place: saved spare copies plus the cart's pending change, never below 0.
    static int32_t GetStackedAvatars(AvatarSettings& settings);
    static void ConsumeTemporalStock(AvatarSettings& settings);
    static void AddTemporalStock(AvatarSettings& settings);
    // A cart was emptied without paying: every pending change is dropped.
    void ClearTemporalStock();
    // A cart was paid: every pending change joins the saved spare copies.
    void PersistTemporalStock();
};
