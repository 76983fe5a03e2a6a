#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

namespace engine {

// The engine's clock: scaled game time, the frame's real step, the fixed steps and the frame
// counter. Time reads it; only the engine advances it.
class FrameClock {
public:
    explicit FrameClock(float fixedDeltaTime) : fixedDeltaTime_(fixedDeltaTime) {}

    double time() const { return time_; } // scaled, at this frame's start
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // The scaled time a step reads: the fixed step's inside FixedUpdate, else the frame's.
    double stepTime() const { return inFixedStep_ ? fixedTime_ : time_; }
    // The real-time clock read now: the installed one, else the sum of the frames' real steps.
    double realtime() const {
        return realtimeClock_ ? realtimeClock_() - realtimeBase_ : unscaledTime_;
    }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt) {
        if (dt > 0) fixedDeltaTime_ = dt;
    }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float dt) {
        if (dt > 0) maximumDeltaTime_ = dt;
    }
    // The clock reads on from where the frame clock stands, so real-time waits never jump.
    void SetRealtimeClock(std::function<double()> clock) {
        realtimeClock_ = std::move(clock);
        if (realtimeClock_) realtimeBase_ = realtimeClock_() - unscaledTime_;
    }

private:
    friend class Engine;

    // Counts a frame of `unscaledDelta` real seconds (not negative).
    void BeginFrame(float unscaledDelta) {
        ++frameCount_;
        unscaledDeltaTime_ = unscaledDelta;
        unscaledTime_ += unscaledDelta;
        deltaTime_ = std::min(unscaledDelta, maximumDeltaTime_) * timeScale_;
        time_ += deltaTime_;
    }
    // Takes the next fixed step when scaled time has reached it. A tiny tolerance keeps N steps
    // of dt from losing one to rounding.
    bool TakeFixedStep() {
        if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) return false;
        fixedTime_ += fixedDeltaTime_;
        return true;
    }
    void SetInFixedStep(bool value) { inFixedStep_ = value; }

    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double realtimeBase_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_;
    float maximumDeltaTime_ = 0.3333333f;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::function<double()> realtimeClock_;
};

} // namespace engine
