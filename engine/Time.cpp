#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {

namespace {
FrameClock& C() { return Engine::Get().clock(); }
} // namespace

float Time::deltaTime() { return C().inFixedStep() ? C().fixedDeltaTime() : C().deltaTime(); }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime(); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return C().inFixedStep() ? C().fixedTime() : C().time(); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime()); }
double Time::unscaledTimeAsDouble() { return C().unscaledTime(); }
double Time::realtimeSinceStartupAsDouble() { return C().realtime(); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeScale() { return C().timeScale(); }
void Time::SetTimeScale(float scale) { C().SetTimeScale(scale); }
int64_t Time::frameCount() { return C().frameCount(); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime(); }
void Time::SetFixedDeltaTime(float dt) { C().SetFixedDeltaTime(dt); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime()); }
bool Time::inFixedTimeStep() { return C().inFixedStep(); }
float Time::maximumDeltaTime() { return C().maximumDeltaTime(); }
void Time::SetMaximumDeltaTime(float dt) { C().SetMaximumDeltaTime(dt); }

} // namespace engine
