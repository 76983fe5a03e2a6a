#pragma once

#include <cstdint>

#include "engine/Component.h"

// The continue coins jar.
class CoinsVase : public engine::Component {
public:
    // Openings of the continue jar in the current run.
    static inline int32_t gameOverOpenings = 1;
};
