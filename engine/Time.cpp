/*
 * Forwards the Time calls that aren't inline to the running engine's clock, fetched anew through
 * Engine::Get() each time.
 */
#include "engine/Time.h"

#include <cstdlib>

#include "engine/Engine.h"

namespace engine {

namespace {
FrameClock& C() { return Engine::Get().clock(); }
} // namespace

// The abort keeps the [[noreturn]] promise, since returning from such a function is undefined.
void Time::NoEngine() {
    Engine::Get();
    std::abort(); // not reached: Get fails first
}

// Narrowing costs precision as time grows: from 131072 seconds on, neighbouring floats are 1/64
// second apart, so long runs need the double reader.
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime()); }
double Time::unscaledTimeAsDouble() { return C().unscaledTime(); }
double Time::realtimeSinceStartupAsDouble() { return C().realtime(); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeScale() { return C().timeScale(); }
void Time::SetTimeScale(float scale) { C().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime(); }
void Time::SetFixedDeltaTime(float dt) { C().SetFixedDeltaTime(dt); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime()); }
bool Time::inFixedTimeStep() { return C().inFixedStep(); }
float Time::maximumDeltaTime() { return C().maximumDeltaTime(); }
void Time::SetMaximumDeltaTime(float dt) { C().SetMaximumDeltaTime(dt); }

} // namespace engine
