#pragma once

#include <algorithm>
#include <limits>

namespace engine {

// Critically damped approach of `current` to `target`. `smoothTime` is the time scale of the
// approach: about three fifths of the way after it, nine tenths after twice it. The velocity lives
// in the caller's `velocity` between calls, the change per second is capped by `maxSpeed`, and
// the result never passes the target. The exponential is the usual rational approximation,
// exact enough for frame steps.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0;
    }
    return output;
}

} // namespace engine
