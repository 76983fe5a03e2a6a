#pragma once

#include <string>

namespace MarrowgateUtils {

// A pair of float bounds, tunable and stored by value in the game-design streams.
struct Range {
    float min = 0;
    float max = 0;

    constexpr Range() = default;
    constexpr Range(float min_, float max_) : min(min_), max(max_) {}

    float Length() const { return max - min; }
    // The engine's global random source, both ends included.
    float GetRandomValue() const;
    // Not clamped: designers use p outside 0..1 to extrapolate.
    float LerpValue(float p) const { return min + (max - min) * p; }
    float PosInRange(float v) const { return (v - min) / (max - min); }
    static Range Lerp(const Range& a, const Range& b, float t);

    // "[min, max]"
    std::string ToString() const;
    bool operator==(const Range& other) const { return min == other.min && max == other.max; }
    size_t Hash() const;
};

} // namespace MarrowgateUtils
