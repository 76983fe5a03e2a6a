#include "engine/Random.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr uint32_t kDefaultSeed = 5489u;

struct RandomModule final : EngineModule {
    std::unique_ptr<IRandomSource> source = std::make_unique<XorShift128>(kDefaultSeed);
};

RandomModule& Module() { return Engine::Get().GetModule<RandomModule>(); }

} // namespace

void XorShift128::Seed(uint32_t seed) {
    // The usual linear spread of one seed word over the state; it never yields an all-zero state.
    x_ = seed;
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
}

uint32_t XorShift128::NextBits() {
    uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

void Random::InitState(uint32_t seed) { source().Seed(seed); }

void Random::SetSource(std::unique_ptr<IRandomSource> source) {
    Module().source = source ? std::move(source) : std::make_unique<XorShift128>(kDefaultSeed);
}

IRandomSource& Random::source() { return *Module().source; }

float Random::value() {
    // 24 bits cover every float step in [0, 1]; dividing by 2^24 - 1 reaches 1 itself.
    constexpr uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(source().NextBits() >> 8) / static_cast<float>(kMax);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::onUnitSphere() {
    // Archimedes: a uniform height and a uniform angle give a uniform point on the sphere.
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, 6.2831855f);
    const float ring = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {ring * std::cos(phi), ring * std::sin(phi), z};
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Multiply and shift: the draw maps monotonically onto the range, with a bias far below
    // anything a game can see.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t offset = (static_cast<uint64_t>(source().NextBits()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(offset));
}

namespace {

// The twister's seeding step: word i + 1 of its state from word i.
uint32_t NextSeedingWord(uint32_t word, uint32_t i) {
    return 1812433253u * (word ^ (word >> 30)) + (i + 1);
}

uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

} // namespace

RandomGenerator::RandomGenerator() {
    if (Engine::Exists()) {
        seed_ = Random::source().NextBits();
    } else {
        std::random_device device;
        seed_ = device();
    }
    word_ = seed_;
}

RandomGenerator::RandomGenerator(int32_t seed)
    : seed_(static_cast<uint32_t>(seed)), word_(static_cast<uint32_t>(seed)) {}

RandomGenerator::RandomGenerator(const RandomGenerator& other)
    : seed_(other.seed_), drawn_(other.drawn_), word_(other.word_), ahead_(other.ahead_),
      full_(other.full_ ? std::make_unique<std::mt19937>(*other.full_) : nullptr) {}

RandomGenerator& RandomGenerator::operator=(const RandomGenerator& other) {
    if (this != &other) *this = RandomGenerator(other);
    return *this;
}

RandomGenerator::~RandomGenerator() = default;

uint32_t RandomGenerator::NextBits() {
    if (full_) return static_cast<uint32_t>((*full_)());
    if (drawn_ >= kShortRun) {
        // Past the short run the twister reads words it has already rewritten: from here on it
        // runs as itself, caught up to where the short run left it.
        full_ = std::make_unique<std::mt19937>(seed_);
        full_->discard(kShortRun);
        return static_cast<uint32_t>((*full_)());
    }
    if (drawn_ == 0) {
        ahead_ = seed_;
        for (uint32_t i = 0; i < 397; ++i) ahead_ = NextSeedingWord(ahead_, i);
    }
    const uint32_t next = NextSeedingWord(word_, drawn_);
    const uint32_t y = (word_ & 0x80000000u) | (next & 0x7fffffffu);
    const uint32_t twisted = ahead_ ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908b0dfu : 0u);
    ahead_ = NextSeedingWord(ahead_, drawn_ + 397);
    word_ = next;
    ++drawn_;
    return Temper(twisted);
}

double RandomGenerator::NextDouble() {
    // 53 random bits, the whole precision of a double.
    const uint32_t high = NextBits() >> 5;
    const uint32_t low = NextBits() >> 6;
    return (high * 67108864.0 + low) / 9007199254740992.0;
}

int32_t RandomGenerator::Next() { return Next(0, std::numeric_limits<int32_t>::max()); }

int32_t RandomGenerator::Next(int32_t maxValue) { return maxValue <= 0 ? 0 : Next(0, maxValue); }

int32_t RandomGenerator::Next(int32_t minValue, int32_t maxValue) {
    if (maxValue <= minValue) return minValue;
    const int64_t span = static_cast<int64_t>(maxValue) - minValue;
    return static_cast<int32_t>(minValue +
                                static_cast<int64_t>(NextDouble() * static_cast<double>(span)));
}

} // namespace engine
