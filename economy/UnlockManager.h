#pragma once

#include <cstdint>

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "core/Singleton.h"

namespace engine {
class Template;
}

// The avatar unlocks: the unlock gem and the avatars available to jars.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // Not built yet: the unlock gem's record and the avatars available to jars; does nothing.
    void Initialize() {}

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
    static bool AreUnlocksAvailable() { return false; }
    static const engine::Template* ConsumeNextUnlock() { return nullptr; }
    // Not built yet: the count by the tower's height; an unlock gives one copy.
    static int32_t CalculateAvatarCountForRating(Avatar::AvatarRarity /*rarity*/) { return 1; }
};
