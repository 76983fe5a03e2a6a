#pragma once

#include "engine/Application.h"

// Platform checks for scene data that lists the platforms something belongs to.
class PlatformDetect {
public:
    // Android counts everywhere: the desktop build stands in for it during development.
    static bool IsPlatform(engine::RuntimePlatform platform);
};
