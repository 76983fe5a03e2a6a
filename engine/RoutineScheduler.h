#pragma once

#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class FrameClock;

// Runs the routines: starts them on their host, parks each suspended one by what it waits for,
// and resumes the waits that are over at the engine's frame points.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}

    // Runs the first step at once. Fails (logged, empty handle) on an inactive or dead host.
    RoutineHandle Start(Component* host, Routine routine);
    // A running routine ends at its next suspension.
    void Stop(const std::shared_ptr<detail::RoutineState>& s);
    void StopAll(Component* host);
    size_t liveCount() const { return live_; }

private:
    friend class Engine;
    using List = std::vector<std::shared_ptr<detail::RoutineState>>;

    // Routines waiting for a frame, a time, a condition or a finished routine.
    void ResumeFrameWaits() { Resume(waiting_, true); }
    void ResumeEndOfFrame() { Resume(endOfFrame_, false); }
    void ResumeFixedStep() { Resume(fixedWaiting_, false); }
    void Clear();

    void StepRoutine(const std::shared_ptr<detail::RoutineState>& s);
    void Finish(const std::shared_ptr<detail::RoutineState>& s, bool completed);
    void Park(const std::shared_ptr<detail::RoutineState>& s);
    void Resume(List& list, bool timeChecks);
    // What a parked routine's wait comes to this frame; a condition is read once a call.
    enum class Verdict { Wait, Step, Drop };
    Verdict Check(const detail::RoutineState& s, bool timeChecks, double realNow) const;

    const FrameClock& clock_;
    List waiting_;
    List endOfFrame_;
    List fixedWaiting_;
    size_t live_ = 0;
};

} // namespace engine
