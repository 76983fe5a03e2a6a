#pragma once

#include "core/Singleton.h"

// The avatar unlocks: the unlock gem and the avatars available to jars.
class UnlockManager : public Singleton<UnlockManager> {
public:
    // Loads the saved unlock gem, or sets up a new one, and refreshes the available avatars.
    void Initialize() {}
};
