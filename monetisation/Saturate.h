#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace MarrowgateUtils {

// Counts of currency, rounds and items stop at the 32-bit bounds instead of wrapping round.
inline int32_t Saturate32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    return Saturate32(static_cast<int64_t>(a) + b);
}

} // namespace MarrowgateUtils
