#include "engine/Time.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

namespace {
Engine& E() { return Engine::Get(); }
} // namespace

float Time::deltaTime() { return E().inFixedStep_ ? E().fixedDeltaTime_ : E().deltaTime_; }
float Time::unscaledDeltaTime() { return E().unscaledDeltaTime_; }
float Time::time() { return static_cast<float>(E().inFixedStep_ ? E().fixedTime_ : E().time_); }
double Time::timeAsDouble() { return E().inFixedStep_ ? E().fixedTime_ : E().time_; }
float Time::unscaledTime() { return static_cast<float>(E().unscaledTime_); }
double Time::unscaledTimeAsDouble() { return E().unscaledTime_; }
double Time::realtimeSinceStartupAsDouble() {
    Engine& e = E();
    return e.realtimeClock_ ? e.realtimeClock_() - e.realtimeBase_ : e.unscaledTime_;
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeScale() { return E().timeScale_; }
void Time::SetTimeScale(float scale) { E().timeScale_ = std::max(0.0f, scale); }
int64_t Time::frameCount() { return E().frameCount_; }
float Time::fixedDeltaTime() { return E().fixedDeltaTime_; }
void Time::SetFixedDeltaTime(float dt) {
    if (dt > 0) E().fixedDeltaTime_ = dt;
}
float Time::fixedTime() { return static_cast<float>(E().fixedTime_); }
bool Time::inFixedTimeStep() { return E().inFixedStep_; }
float Time::maximumDeltaTime() { return E().maximumDeltaTime_; }
void Time::SetMaximumDeltaTime(float dt) {
    if (dt > 0) E().maximumDeltaTime_ = dt;
}

} // namespace engine
