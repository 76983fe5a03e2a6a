#include "engine/Routine.h"

#include <algorithm>
#include <string>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

// --- Coroutine plumbing ---

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<>
Routine::NestedAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept {
    detail::RoutineState* state = parent.promise().state;
    child.promise().state = state;
    child.promise().continuation = parent;
    if (state != nullptr) state->current = child;
    return child;
}

Routine::NestedAwaiter::~NestedAwaiter() {
    if (child) child.destroy();
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutinePromise& p = h.promise();
    if (p.continuation && p.state != nullptr && !p.state->failed) {
        p.state->current = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Debug::LogError("A routine failed and was ended: " + what);
    if (state != nullptr) state->failed = true;
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !target || target->finished; }

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    detail::Wait w;
    w.kind = WaitKind::Routine;
    w.other = target;
    detail::SetWait(h, std::move(w));
}

detail::RoutineState::~RoutineState() {
    if (root) root.destroy();
}

void detail::SetWait(std::coroutine_handle<RoutinePromise> h, Wait w) {
    RoutineState* s = h.promise().state;
    if (s == nullptr) return;
    w.frame = Engine::Exists() ? Engine::Get().frameCount_ : 0;
    if (Engine::Exists()) {
        Engine& e = Engine::Get();
        if (w.kind == WaitKind::ScaledSeconds)
            w.until += e.time_;
        else if (w.kind == WaitKind::RealSeconds)
            w.until += e.realtimeClock_ ? e.realtimeClock_() - e.realtimeBase_ : e.unscaledTime_;
    }
    s->wait = std::move(w);
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::Wait{WaitKind::NextFrame});
}
void EndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::Wait{WaitKind::EndOfFrame});
}
void FixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::Wait{WaitKind::FixedUpdate});
}
void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::Wait w{WaitKind::ScaledSeconds};
    w.until = seconds;
    detail::SetWait(h, std::move(w));
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::Wait w{WaitKind::RealSeconds};
    w.until = seconds;
    detail::SetWait(h, std::move(w));
}
void CustomAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::Wait w{WaitKind::Custom};
    w.custom = instr;
    detail::SetWait(h, std::move(w));
}

// --- Scheduler ---

RoutineHandle Engine::StartRoutine(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    if (host == nullptr || host->liveness_->target == nullptr || host->dying_ ||
        !host->gameObject_->activeInHierarchy_) {
        Debug::LogError("Routine couldn't be started because the object \"" +
                        (host != nullptr ? host->gameObject_->name() : std::string("?")) +
                        "\" is inactive or destroyed");
        return {};
    }
    auto s = std::make_shared<detail::RoutineState>();
    s->root = s->current = routine.Release();
    s->root.promise().state = s.get();
    s->host = host;
    host->routines_.push_back(s);
    ++liveRoutines_;
    RoutineHandle handle(s);
    StepRoutine(s);
    return handle;
}

void Engine::StepRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->finished) return;
    auto keep = s; // the step may drop the last other owner
    s->running = true;
    s->wait = {};
    s->current.resume();
    s->running = false;
    if (s->failed) {
        FinishRoutine(s, false);
    } else if (s->root.done()) {
        FinishRoutine(s, true);
    } else if (s->stopRequested) {
        FinishRoutine(s, false);
    } else {
        Park(s);
    }
}

void Engine::Park(const std::shared_ptr<detail::RoutineState>& s) {
    switch (s->wait.kind) {
    case WaitKind::EndOfFrame:
        endOfFrame_.push_back(s);
        break;
    case WaitKind::FixedUpdate:
        fixedWaiting_.push_back(s);
        break;
    case WaitKind::Routine:
        if (s->wait.other && !s->wait.other->finished) {
            s->wait.other->waiters.push_back(s);
            break;
        }
        s->wait.kind = WaitKind::Ready;
        waiting_.push_back(s);
        break;
    default:
        // A routine suspended by a foreign awaitable is treated as waiting for the next frame.
        if (s->wait.kind == WaitKind::None)
            s->wait = {WaitKind::NextFrame, 0, nullptr, nullptr, frameCount_};
        waiting_.push_back(s);
        break;
    }
}

void Engine::ResumeList(std::vector<std::shared_ptr<detail::RoutineState>>& list, bool timeChecks) {
    std::vector<std::shared_ptr<detail::RoutineState>> batch;
    batch.swap(list);
    const double realNow = realtimeClock_ ? realtimeClock_() - realtimeBase_ : unscaledTime_;
    constexpr double kTolerance = 1e-6;
    for (auto& s : batch) {
        if (s->finished) continue;
        bool ready = true;
        if (timeChecks) {
            const detail::Wait& w = s->wait;
            bool laterFrame = frameCount_ > w.frame;
            switch (w.kind) {
            case WaitKind::Ready:
                ready = true;
                break;
            case WaitKind::ScaledSeconds:
                ready = laterFrame && time_ + kTolerance >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = laterFrame && realNow + kTolerance >= w.until;
                break;
            case WaitKind::Custom:
                ready = laterFrame && !w.custom->keepWaiting();
                break;
            default:
                ready = laterFrame;
                break;
            }
        }
        if (s->finished) continue; // a condition may have stopped it
        if (!ready) {
            list.push_back(s);
            continue;
        }
        StepRoutine(s);
    }
}

void Engine::FinishRoutine(const std::shared_ptr<detail::RoutineState>& s, bool completed) {
    if (s->finished) return;
    s->finished = true;
    --liveRoutines_;
    if (s->host != nullptr) {
        std::erase(s->host->routines_, s);
        s->host = nullptr;
    }
    Routine::Handle root = s->root;
    s->root = nullptr;
    s->current = nullptr;
    s->wait = {};
    if (root) root.destroy(); // locals' destructors run here
    std::vector<std::weak_ptr<detail::RoutineState>> waiters;
    waiters.swap(s->waiters);
    for (auto& weak : waiters) {
        auto w = weak.lock();
        if (!w || w->finished || w->wait.kind != WaitKind::Routine || w->wait.other != s) continue;
        if (completed) {
            // The waiter carries on at once, as part of the step that ended this routine.
            StepRoutine(w);
        } else {
            w->wait = {WaitKind::Ready, 0, nullptr, nullptr, frameCount_};
            waiting_.push_back(w);
        }
    }
}

void Engine::StopRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->finished) return;
    if (s->running) {
        s->stopRequested = true; // ends at its next suspension
        return;
    }
    FinishRoutine(s, false);
}

void Engine::StopAllRoutines(Component* host) {
    if (host->routines_.empty()) return;
    auto list = std::move(host->routines_);
    host->routines_.clear();
    for (auto& s : list) {
        s->host = nullptr;
        StopRoutine(s);
    }
}

} // namespace engine
