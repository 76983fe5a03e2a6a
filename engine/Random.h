#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's global random source. A run started with a given seed repeats exactly.
class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform int in [min, max); min when the range is empty.
    static int Range(int min, int max);

private:
    static std::mt19937& Generator();
};

} // namespace engine
