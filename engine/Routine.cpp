/*
 * Chains coroutine frames into one running routine and records what it waits for. The frames share
 * a RoutineState: it owns the root frame, each nested frame is owned by the awaiter inside its
 * caller, and current names the innermost. Awaitables describe themselves as a Wait, which SetWait
 * stores in that state for the scheduler.
 */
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
    // Without this test a self-move would destroy the frame it is about to keep.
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
    // A later resume must enter the innermost frame, not the caller. Returning the child then
    // starts it without growing the stack.
    if (state != nullptr) state->current = child;
    return child;
}

Routine::NestedAwaiter::~NestedAwaiter() {
    // Destroying the caller's frame runs this, so a whole chain falls with its root.
    if (child) child.destroy();
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutinePromise& p = h.promise();
    // After a failure the caller isn't resumed, so an exception in a nested routine ends the whole
    // chain. A root has no continuation and also hands control back to whoever resumed it.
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

// An expired handle locks to null, so awaiting it goes straight on.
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
    w.frame = Engine::Exists() ? Engine::Get().clock().frameCount() : 0;
    if (Engine::Exists()) {
        const FrameClock& clock = Engine::Get().clock();
        // Durations become deadlines here: waiting 2 seconds at time 10 stores 12. Other kinds
        // keep until as given.
        if (w.kind == WaitKind::ScaledSeconds)
            w.until += clock.time();
        else if (w.kind == WaitKind::RealSeconds)
            w.until += clock.realtime();
    }
    s->wait = std::move(w);
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::Wait{WaitKind::NextFrame});
}
void EndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::Wait{WaitKind::EndOfFrame});
}
void EndOfFrameAfter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::Wait w{WaitKind::EndOfFrameAfter};
    w.until = time;
    detail::SetWait(h, std::move(w));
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
    // Borrowed: a temporary instruction lives in the suspended frame until the co_await expression
    // ends.
    w.custom = instr;
    detail::SetWait(h, std::move(w));
}

} // namespace engine
