#pragma once

#include <cstdint>

#include "engine/Component.h"

// The coins jar.
// Not built yet: the jar itself; only the count of continue openings.
class CoinsVase : public engine::Component {
public:
    // Openings of the continue jar in the current run.
    static inline int32_t gameOverOpenings = 1;
};
