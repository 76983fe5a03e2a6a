#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace MarrowgateUtils::Internal {

// A number from remote values as the game may compute with it. NaN, an infinity (a text such as
// "nan" or "inf") or a value past the target's range (1e39 as a float) would leave timers and
// countdowns that never end, so they are refused; the caller logs and keeps its value.
inline std::optional<double> FiniteDouble(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

inline std::optional<float> FiniteFloat(double v) {
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

} // namespace MarrowgateUtils::Internal
