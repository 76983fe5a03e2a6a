/*
 * Computes the out-of-line parts of a float pair: a random draw, blending, text and a hash.
 */
#include "services/Range.h"

#include <algorithm>
#include <functional>

#include "engine/Format.h"
#include "engine/Random.h"

namespace MarrowgateUtils {

float Range::GetRandomValue() const { return engine::Random::Range(min, max); }

Range Range::Lerp(const Range& a, const Range& b, float t) {
    // Held to 0..1 here, unlike LerpValue: t = 2 gives b, not beyond.
    t = std::clamp(t, 0.0f, 1.0f);
    return Range(a.min + (b.min - a.min) * t, a.max + (b.max - a.max) * t);
}

std::string Range::ToString() const { return engine::Format("[{0}, {1}]", min, max); }

size_t Range::Hash() const { return std::hash<float>{}(min) ^ std::hash<float>{}(max); }

} // namespace MarrowgateUtils
