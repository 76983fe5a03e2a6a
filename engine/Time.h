#pragma once

#include <cstdint>

#include "engine/FrameClock.h"

namespace engine {

// Frame time. Scaled values follow the time scale (0 halts them); unscaled values and the
// real-time clock do not. Game time keeps rising across scene loads.
class Time {
public:
    // The readers every frame's steps ask for are inline reads of the running engine's clock.
    static float deltaTime() { // scaled; the fixed step inside FixedUpdate
        const FrameClock& c = Clock();
        return c.inFixedStep() ? c.fixedDeltaTime() : c.deltaTime();
    }
    static float unscaledDeltaTime() { return Clock().unscaledDeltaTime(); } // this frame's step
    static float time() { return static_cast<float>(timeAsDouble()); }       // scaled seconds
    static double timeAsDouble() { return Clock().stepTime(); }
    static float unscaledTime(); // unscaled seconds since start, read at the frame's start
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup(); // the real-time clock, read now
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale); // negative values are taken as 0
    static int64_t frameCount() { return Clock().frameCount(); }
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static bool inFixedTimeStep();
    // The longest scaled step one frame may take; longer frames are clipped to it.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float dt);

private:
    friend class Engine;

    static const FrameClock& Clock() {
        if (clock_ == nullptr) [[unlikely]]
            NoEngine();
        return *clock_;
    }
    // Fails as any use of the engine before it was created does.
    [[noreturn]] static void NoEngine();
    // The running engine's, set while it lives.
    static inline const FrameClock* clock_ = nullptr;
};

} // namespace engine
