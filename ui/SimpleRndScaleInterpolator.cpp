/*
 * Runs a scale pulse in frame steps: StartInterpolation draws its values, then Update counts the
 * delay down, moves the scale along the curve and, when looping, draws again.
 */
#include "ui/SimpleRndScaleInterpolator.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void SimpleRndScaleInterpolator::Start() { StartInterpolation(); }

void SimpleRndScaleInterpolator::StartInterpolation() {
    // The four draws in this order, so a seeded run repeats.
    delay = engine::Random::Range(minDelay, maxDelay);
    duration = engine::Random::Range(minDuration, maxDuration);
    // At zero length Update would skip its scaling step and never reach the end scale.
    if (duration <= 0.0f) duration = 0.001f;
    from = fromScale * engine::Random::Range(minFromFactor, maxFromFactor);
    to = toScale * engine::Random::Range(minToFactor, maxToFactor);
    timer = 0;
    playing = true;
}

void SimpleRndScaleInterpolator::Update() {
    if (!playing) return;
    float dt = realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    delay -= dt;
    // The frame that ends the delay counts in full towards the pulse: a delay of 0.01 with dt
    // 0.016 starts the timer at 0.016.
    if (delay > 0.0f) return;
    if (timer < duration) {
        timer = std::min(duration, timer + dt);
        float k = engine::Mathf::Clamp01(curve.Evaluate(timer / duration));
        transform()->SetLocalScale(from + (to - from) * k);
    }
    if (timer >= duration) {
        playing = false;
        if (loop) StartInterpolation();
    }
}
