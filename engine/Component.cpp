/*
 * Carries out what a component needs its engine or object for: switching on and off, running
 * routines, and sleeping in or leaving per-frame steps. Flags on the component change before the
 * engine is told, so code called from here reads the new state.
 */
#include "engine/Component.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

int32_t detail::NextTypeIndex() {
    static int32_t next = 0;
    return next++;
}

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (liveness()->target == nullptr) return;
    if (gameObject_ != nullptr) gameObject_->NoteActivityChange();
    // A dying component keeps its new flag and its object has been told, but the engine isn't.
    if (dying_) return;
    Engine::Get().HierarchyChanged();
    Engine::Get().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Get().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.state().lock()) Engine::Get().routines().Stop(s);
}

void Component::SetStepAsleep(FrameStep step, bool asleep) {
    const uint8_t bit = StepBit(step);
    // Repeated calls end here, so sleeping twice takes only one wake to undo.
    if (((asleepSteps_ & bit) != 0) == asleep) return;
    asleepSteps_ = asleep ? asleepSteps_ | bit : asleepSteps_ & ~bit;
    if (Engine::Exists()) Engine::Get().steps_.SetAsleep(this, step, asleep);
}

void Component::TookDefaultStep(FrameStep step) {
    idleSteps_ |= StepBit(step);
    Engine::Get().steps_.DropDefaultStep(this, step);
}

void Component::StopAllRoutines() { Engine::Get().routines().StopAll(this); }

} // namespace engine
