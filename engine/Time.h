#pragma once

#include <cstdint>

namespace engine {

// Frame time. Scaled values follow the time scale (0 halts them); unscaled values and the
// real-time clock do not. Game time keeps rising across scene loads.
class Time {
public:
    static float deltaTime();         // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime(); // this frame's real step
    static float time();              // scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime(); // unscaled seconds since start, read at the frame's start
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup(); // the real-time clock, read now
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale); // negative values are taken as 0
    static int64_t frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static bool inFixedTimeStep();
    // The longest scaled step one frame may take; longer frames are clipped to it.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float dt);
};

} // namespace engine
