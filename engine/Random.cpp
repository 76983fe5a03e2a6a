#include "engine/Random.h"

namespace engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::value() {
    // 24 bits cover every float step in [0, 1]; dividing by 2^24 - 1 reaches 1 itself.
    constexpr uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(Generator()() >> 8 & kMax) / static_cast<float>(kMax);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Generator());
}

} // namespace engine
