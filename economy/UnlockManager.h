#pragma once

#include "core/Singleton.h"

namespace engine {
class Template;
}

// The avatar unlocks: the unlock gem and the avatars available to jars.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // The avatar chosen for the next unlock and not yet carried out; none while no unlock is
    // pending.
    // Not built yet: the unlock gem that chooses it; nothing sets it in play.
    const engine::Template* pendingUnlock = nullptr;

    // Not built yet: the unlock gem's record and the avatars available to jars; does nothing.
    void Initialize() {}
    bool AreUnlocksAvailable() const { return pendingUnlock != nullptr; }
};
