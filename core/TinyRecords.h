#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"

// Plain editor records.
struct IntFloat {
    int32_t i = 0;
    float f = 0;
};

struct IntVector3 {
    int32_t i = 0;
    engine::Vector3 v3;
};

// The engine names animation clips by name.
struct AClipVector3 {
    std::string aclip;
    engine::Vector3 v3;
};
