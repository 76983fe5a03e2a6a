#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "engine/Math.h"

namespace engine {

// Where the global random source draws its bits from. Each engine has one; tests may install a
// source of their own to force particular draws.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual void Seed(uint32_t seed) = 0;
    // 32 uniformly distributed bits.
    virtual uint32_t NextBits() = 0;
};

// Marsaglia's xorshift128: small, fast and the same on every platform.
class XorShift128 final : public IRandomSource {
public:
    explicit XorShift128(uint32_t seed) { Seed(seed); }
    void Seed(uint32_t seed) override;
    uint32_t NextBits() override;

private:
    uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

// The engine's global random source. A run started with a given seed repeats exactly; without
// InitState an engine starts from the same fixed seed every time.
class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform int in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // A point drawn uniformly on the sphere of radius 1.
    static Vector3 onUnitSphere();

    // Replaces the current engine's source; none restores the default (xorshift128 at the fixed
    // seed).
    static void SetSource(std::unique_ptr<IRandomSource> source);
    static IRandomSource& source();
};

// A generator of its own, for code that must make the same choices from the same seed whatever
// else draws from the global source (birds of one formation share a seed). Like the managed
// runtime's System.Random, but not its sequence: its bits are std::mt19937's from the same seed.
class RandomGenerator {
public:
    // Seeded from the global source when an engine runs (so a seeded run still repeats), from the
    // operating system otherwise.
    RandomGenerator();
    explicit RandomGenerator(int32_t seed);
    RandomGenerator(const RandomGenerator& other);
    RandomGenerator& operator=(const RandomGenerator& other);
    RandomGenerator(RandomGenerator&&) noexcept = default;
    RandomGenerator& operator=(RandomGenerator&&) noexcept = default;
    ~RandomGenerator();

    // In [0, 2^31 - 1).
    int32_t Next();
    // In [0, maxValue); 0 when maxValue <= 0.
    int32_t Next(int32_t maxValue);
    // In [minValue, maxValue); minValue when the range is empty.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // In [0, 1).
    double NextDouble();

private:
    // The twister's next 32 bits.
    uint32_t NextBits();

    // Every bird carries a few generators and most draw only a few dozen numbers in their life, so
    // the twister's 5 KB state is made only for a long run. Until then each draw is worked out
    // from the seeding sequence itself: the first kShortRun outputs of the twister depend only on
    // seeding words i, i + 1 and i + 397, which follow one another by a one-word step.
    static constexpr uint32_t kShortRun = 624 - 397;
    uint32_t seed_ = 0;
    uint32_t drawn_ = 0; // outputs so far while no full state exists
    uint32_t word_ = 0;  // seeding word drawn_, then ...
    uint32_t ahead_ = 0; // ... seeding word drawn_ + 397, once the first draw was made
    std::unique_ptr<std::mt19937> full_;
};

} // namespace engine
