#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "services/Log.h"

namespace MarrowgateUtils {

// Numbers read back from a saved record are held to what the game can use. The signature does
// not stop the player's own edits, and older versions may have written values the game never
// meant to keep; either way the game starts with sound values and says what it changed.

// The most a saved count that the game adds to one at a time is taken to be: far above any real
// count, far enough below the int limit that counting on never overflows.
inline constexpr int32_t MAX_SAVED_COUNT = 1'000'000'000;

// `value` brought into [low, high].
template <std::integral T>
T BoundSaved(const char* field, T value, T low, T high) {
    const T bounded = std::clamp(value, low, high);
    if (bounded != value) Log::w("Saved {0} {1} is out of range, using {2}", field, value, bounded);
    return bounded;
}

// `value` held at `low` or above; not a number or infinite, it is no value at all and gives
// `fallback`.
template <std::floating_point T>
T BoundSavedFloat(const char* field, T value, T low, T fallback) {
    if (!std::isfinite(value)) {
        Log::w("Saved {0} {1} is not a finite number, using {2}", field, value, fallback);
        return fallback;
    }
    if (value < low) {
        Log::w("Saved {0} {1} is out of range, using {2}", field, value, low);
        return low;
    }
    return value;
}

} // namespace MarrowgateUtils
