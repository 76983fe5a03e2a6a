#pragma once

#include "core/Singleton.h"

// The avatar unlocks: the unlock gem and the avatars available to jars.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // Not built yet: the unlock gem's record and the avatars available to jars; does nothing.
    void Initialize() {}
};
