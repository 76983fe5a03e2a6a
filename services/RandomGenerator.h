#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Random.h"

namespace MarrowgateUtils {

namespace Internal {

// A generator's seed with the version and level it was made for, as a short code a player or
// tester can read out and type back: version "L" level "L" seed, each in base 27, least
// significant digit first.
class RandomSeedEncoder {
public:
    // No "L" (the separator) and no look-alikes of it; upper case only, since codes are
    // upper-cased before they are read.
    static constexpr std::string_view encodeChars = "0123456789ABCDEFGHJKMNPQRST";
    static constexpr int32_t targetBase = 27;
    static constexpr char separatorChar = 'L';

    RandomSeedEncoder(int32_t version, int32_t level);

    int32_t Seed() const { return seed_; }
    int32_t Version() const { return version_; }
    int32_t Level() const { return level_; }

    std::string GetCode() const;
    // False on a malformed code; the parts read before the failing one stay, the failing one
    // becomes -1.
    bool SetCode(std::string_view code);
    void ForceSeed(int32_t seed) { seed_ = seed; }

    // "[RandomSeedEncoder version=…, seed=…, level=…]"
    std::string ToString() const;

    // The clock's 100 ns ticks, low 32 bits, made non-negative.
    static int32_t SeedFromClock();

private:
    static std::string IntToString(int32_t value);
    // -1 when the part holds a character outside the alphabet or does not fit.
    static int32_t StringToInt(std::string_view part);

    int32_t seed_ = 0;
    int32_t version_ = 0;
    int32_t level_ = 0;
};

} // namespace Internal

// A seeded generator whose seed can be shown as a code and typed back, so a level's random
// choices can be replayed.
class RandomGenerator {
public:
    RandomGenerator(int32_t version, int32_t level);

    int32_t SeedVersion() const { return seed_.Version(); }
    int32_t SeedLevel() const { return seed_.Level(); }

    // In [0, 1).
    float value();
    float Range(float min, float max);
    // In [min, max) when max > min, truncated toward zero.
    int32_t Range(int32_t min, int32_t max);

    std::string GetSeedCode() const { return seed_.GetCode(); }
    // Re-seeds from the code's seed; false (and the sequence untouched) when it is malformed.
    bool SetSeedCode(std::string_view code);
    void ForceSeed(int32_t seed);

    // "[RandomGenerator seed=…]"
    std::string ToString() const;

private:
    float NextUnit();

    Internal::RandomSeedEncoder seed_;
    engine::RandomGenerator random_;
};

} // namespace MarrowgateUtils
