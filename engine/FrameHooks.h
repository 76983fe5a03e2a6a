#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// The parts of a frame, in the order they run. Every frame is:
//   Input       - the back end's events become touches, keys and focus, pause and quit notices
//   Physics     - zero or more fixed steps (scaled time): FixedUpdate, then the physics hooks
//                 (simulation and contacts), then routines waiting for the fixed step
//   Update      - Start for components that have not started, then Update
//   Routines    - suspended routines whose wait is over resume
//   Animate     - animators advance
//   LateUpdate  - LateUpdate
//   Render      - cameras draw through the render back end
//   EndOfFrame  - routines waiting for the end of the frame resume
//   Destroy     - deferred destroys take effect
//   SceneLoad   - a scene load asked for during the frame happens
// Start also runs before the first fixed step of a frame, so that a component always starts
// before its first physics or per-frame step.
enum class FramePhase {
    Input,
    Physics,
    Update,
    Routines,
    Animate,
    LateUpdate,
    Render,
    EndOfFrame,
    Destroy,
    SceneLoad
};

// Extra work at a phase of the frame, run in the order added.
class FrameHooks {
public:
    using Id = int;

    Id Add(FramePhase phase, std::function<void()> hook);
    void Remove(Id id);
    // Hooks may add or remove hooks, themselves included, while they run.
    void Run(FramePhase phase);
    void Clear();

private:
    struct Hook {
        Id id;
        std::function<void()> fn;
        bool removed = false;
    };
    static constexpr size_t kPhases = static_cast<size_t>(FramePhase::SceneLoad) + 1;
    // Each phase's hooks in the order of their ids. Each hook has a place of its own, so a
    // running hook stays where it is while others are added; hooks removed during a run are
    // only marked, and leave once no phase runs.
    std::vector<std::unique_ptr<Hook>> phases_[kPhases];
    Id nextId_ = 1;
    int running_ = 0;
    bool marked_ = false;
};

} // namespace engine
