#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/FrameClock.h"
#include "engine/GameObject.h"

namespace engine {

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    if (host == nullptr || host->liveness()->target == nullptr || host->dying_ ||
        !host->gameObject_->activeInHierarchy()) {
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
    ++live_;
    RoutineHandle handle(s);
    StepRoutine(s);
    return handle;
}

void RoutineScheduler::StepRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->finished) return;
    auto keep = s; // the step may drop the last other owner
    s->running = true;
    s->wait = {};
    s->current.resume();
    s->running = false;
    if (s->failed) {
        Finish(s, false);
    } else if (s->root.done()) {
        Finish(s, true);
    } else if (s->stopRequested) {
        Finish(s, false);
    } else {
        Park(s);
    }
}

void RoutineScheduler::Park(const std::shared_ptr<detail::RoutineState>& s) {
    switch (s->wait.kind) {
    case WaitKind::EndOfFrame:
    case WaitKind::EndOfFrameAfter:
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
            s->wait = {WaitKind::NextFrame, 0, nullptr, nullptr, clock_.frameCount()};
        waiting_.push_back(s);
        break;
    }
}

RoutineScheduler::Verdict RoutineScheduler::Check(const detail::RoutineState& s, bool timeChecks,
                                                  double realNow) const {
    if (s.finished) return Verdict::Drop;
    bool ready = true;
    if (!timeChecks) {
        // Read as Time::time() reads it, and compared as the routine itself would.
        if (s.wait.kind == WaitKind::EndOfFrameAfter)
            ready = !(static_cast<float>(clock_.stepTime()) <= static_cast<float>(s.wait.until));
    } else {
        constexpr double kTolerance = 1e-6;
        const detail::Wait& w = s.wait;
        bool laterFrame = clock_.frameCount() > w.frame;
        switch (w.kind) {
        case WaitKind::Ready:
            ready = true;
            break;
        case WaitKind::ScaledSeconds:
            ready = laterFrame && clock_.time() + kTolerance >= w.until;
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
    if (s.finished) return Verdict::Drop; // a condition may have stopped it
    return ready ? Verdict::Step : Verdict::Wait;
}

void RoutineScheduler::Resume(List& list, bool timeChecks) {
    if (list.empty()) return; // most frames, for the end-of-frame and fixed-step waits
    const double realNow = clock_.realtime();
    // Most frames no wait is over yet: the waits are checked where they lie, and a list whose
    // every routine still waits, with nothing added on the way, is what a batch would leave.
    const size_t count = list.size();
    size_t first = 0;
    Verdict verdict = Verdict::Wait;
    for (; first < count; ++first) {
        verdict = Check(*list[first], timeChecks, realNow);
        if (verdict != Verdict::Wait || list.size() != count) break;
    }
    if (first == count) return;
    // From the first routine that goes on, ends or had another parked during its check, the
    // rest is a batch: the list keeps the routines before it, then whatever was parked, and
    // takes back in turn the ones still waiting and those parked by the steps. The batch takes
    // a spare buffer, so it doesn't allocate in a steady frame; the spare is empty between
    // batches, and a batch run inside another takes none.
    static List spare;
    List batch = std::move(spare);
    batch.assign(std::make_move_iterator(list.begin() + static_cast<std::ptrdiff_t>(first)),
                 std::make_move_iterator(list.begin() + static_cast<std::ptrdiff_t>(count)));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first),
               list.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t i = 0; i < batch.size(); ++i) {
        std::shared_ptr<detail::RoutineState>& s = batch[i];
        // The first one was checked above; a wait is checked once a frame.
        const Verdict v = i == 0 ? verdict : Check(*s, timeChecks, realNow);
        if (v == Verdict::Drop) continue;
        if (v == Verdict::Wait) {
            list.push_back(std::move(s));
            continue;
        }
        StepRoutine(s);
    }
    batch.clear();
    spare = std::move(batch);
}

void RoutineScheduler::Finish(const std::shared_ptr<detail::RoutineState>& s, bool completed) {
    if (s->finished) return;
    s->finished = true;
    --live_;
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
            w->wait = {WaitKind::Ready, 0, nullptr, nullptr, clock_.frameCount()};
            waiting_.push_back(w);
        }
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->finished) return;
    if (s->running) {
        s->stopRequested = true; // ends at its next suspension
        return;
    }
    Finish(s, false);
}

void RoutineScheduler::StopAll(Component* host) {
    if (host->routines_.empty()) return;
    auto list = std::move(host->routines_);
    host->routines_.clear();
    for (auto& s : list) {
        s->host = nullptr;
        Stop(s);
    }
}

void RoutineScheduler::Clear() {
    waiting_.clear();
    endOfFrame_.clear();
    fixedWaiting_.clear();
}

} // namespace engine
