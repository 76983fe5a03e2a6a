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

RandomGenerator::RandomGenerator() {
    if (Engine::Exists()) {
        engine_.seed(Random::source().NextBits());
    } else {
        std::random_device device;
        engine_.seed(device());
    }
}

RandomGenerator::RandomGenerator(int32_t seed) : engine_(static_cast<uint32_t>(seed)) {}

double RandomGenerator::NextDouble() {
    // 53 random bits, the whole precision of a double.
    const uint32_t high = engine_() >> 5;
    const uint32_t low = engine_() >> 6;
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
