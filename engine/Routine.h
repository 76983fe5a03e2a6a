#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
struct RoutinePromise;

namespace detail {
struct RoutineState;
}

// Base for plain objects (game states and the like) whose member routines must keep them alive
// while they run. Such objects are made with std::make_shared.
class RoutineOwner : public std::enable_shared_from_this<RoutineOwner> {
public:
    virtual ~RoutineOwner() = default;
};

// A frame-stepped routine written as a C++20 coroutine. Calling a routine function only makes it;
// a host component runs it with StartRoutine, whose first step happens inside that call. A routine
// may also be awaited directly from another routine, which runs it nested as part of the caller.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine runs it nested: it starts at once and the caller resumes when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<>
        await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept;
        void await_resume() const noexcept {}
        ~NestedAwaiter();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

private:
    Handle h_;
};

// What a suspended routine waits for. Filled in by the awaitables, read by the scheduler.
enum class WaitKind : uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    EndOfFrameAfter,
    FixedUpdate,
    ScaledSeconds,
    RealSeconds,
    Custom,
    Routine,
    Ready,
};

// A wait whose end the routine decides itself; checked once per frame after the per-frame steps.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() = 0;
};

struct RoutinePromise {
    RoutinePromise() = default;
    // A member routine of a RoutineOwner keeps its object alive until the routine ends.
    template <class Self, class... Rest>
    explicit RoutinePromise(Self& self, Rest&...) {
        if constexpr (std::is_base_of_v<RoutineOwner, std::remove_cvref_t<Self>>) {
            keepAlive = self.weak_from_this().lock();
        }
    }

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::shared_ptr<RoutineOwner> keepAlive;
};

// Handle to a started routine: stop it, ask whether it still runs, or await its end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}

    bool IsRunning() const;
    void Reset() { state_.reset(); }
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& o) const {
        return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }

    struct Awaiter {
        std::shared_ptr<detail::RoutineState> target;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() const noexcept {}
    };
    // Waits for the routine's end without owning it: stopping the waiter leaves it running.
    Awaiter operator co_await() const { return Awaiter{state_.lock()}; }

    const std::weak_ptr<detail::RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;
    CustomYieldInstruction* custom = nullptr;
    std::shared_ptr<RoutineState> other;
    int64_t frame = 0; // frame in which the routine suspended
};

struct RoutineState {
    Routine::Handle root;
    Routine::Handle current;
    Component* host = nullptr;
    Wait wait;
    bool running = false;
    bool stopRequested = false;
    bool failed = false;
    bool finished = false;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    ~RoutineState();
};

// Records the wait on the routine whose step is running.
void SetWait(std::coroutine_handle<RoutinePromise> h, Wait w);

} // namespace detail

// --- Awaitables ---

// Resumes on the next frame, after the per-frame steps.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of the first frame whose scaled time (as Time::time() reads it) is past
// `time`. Until then it keeps its place among the end-of-frame waits without being woken, just as
// a routine that awaits EndOfFrame and compares the time itself would, minus the steps.
struct EndOfFrameAfter {
    float time;
    explicit EndOfFrameAfter(float t) : time(t) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct FixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Scaled game time: halts while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Real time: goes on whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// A routine destroyed while suspended on a co_await expression that made a lambda temporary
// (WaitUntil([copy] { ... })) has that lambda destroyed twice by GCC 12. Conditions capture only
// what they borrow (pointers, references, this); whatever must be owned is named before the
// co_await.
class WaitUntil : public CustomYieldInstruction {
public:
    explicit WaitUntil(std::function<bool()> cond) : cond_(std::move(cond)) {}
    bool keepWaiting() override { return !cond_(); }

private:
    std::function<bool()> cond_;
};

class WaitWhile : public CustomYieldInstruction {
public:
    explicit WaitWhile(std::function<bool()> cond) : cond_(std::move(cond)) {}
    bool keepWaiting() override { return cond_(); }

private:
    std::function<bool()> cond_;
};

// Any CustomYieldInstruction can be awaited; one that is already done does not suspend.
struct CustomAwaiter {
    CustomYieldInstruction* instr;
    bool await_ready() const { return !instr->keepWaiting(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};
template <class T, std::enable_if_t<
                       std::is_base_of_v<CustomYieldInstruction, std::remove_cvref_t<T>>, int> = 0>
CustomAwaiter operator co_await(T&& instr) {
    return CustomAwaiter{&instr};
}

} // namespace engine
