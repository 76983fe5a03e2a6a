/*
 * Keeps the touches and keys of the current frame and works out their changes from raw events.
 * BeginFrame must run before the frame's events are applied: it clears the presses, releases and
 * movement of the frame before, and would wipe new ones if it came later. ApplyPointers and
 * ApplyKeys then update the lasting state and mark what changed.
 */
#include "engine/InputState.h"

#include <algorithm>

namespace engine {

InputState::InputState() {
    const auto keyCount = static_cast<size_t>(KeyCode::Count);
    keysHeld_.assign(keyCount, false);
    keysDown_.assign(keyCount, false);
    keysUp_.assign(keyCount, false);
}

// An ended touch is removed here and not when it ends, so its Ended or Canceled phase can be seen
// for one frame.
void InputState::BeginFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    std::fill(keysDown_.begin(), keysDown_.end(), false);
    std::fill(keysUp_.begin(), keysUp_.end(), false);
}

void InputState::ApplyPointers(const std::vector<InputFrame::Pointer>& pointers,
                               float unscaledDelta) {
    for (const InputFrame::Pointer& p : pointers) {
        if (!multiTouch_ && p.fingerId != 0) continue;
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId; });
        switch (p.kind) {
        case InputFrame::Pointer::Kind::Down:
            // A Down for a finger already listed is ignored, which keeps finger ids unique in the
            // list.
            if (it == touches_.end()) {
                Touch t;
                t.fingerId = p.fingerId;
                t.phase = TouchPhase::Began;
                t.position = t.rawPosition = p.position;
                t.deltaTime = unscaledDelta;
                touches_.push_back(t);
            }
            break;
        case InputFrame::Pointer::Kind::Move:
            if (it != touches_.end()) {
                // Several moves in one frame add up: from x 10 to 14 to 20 gives a delta of 10.
                it->deltaPosition += p.position - it->position;
                it->position = p.position;
                it->deltaTime = unscaledDelta;
                // A touch that began this frame stays Began even if it moves, or its start would
                // never be seen.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            break;
        case InputFrame::Pointer::Kind::Up:
        case InputFrame::Pointer::Kind::Cancel:
            if (it != touches_.end()) {
                it->deltaPosition += p.position - it->position;
                it->position = p.position;
                it->phase = p.kind == InputFrame::Pointer::Kind::Up ? TouchPhase::Ended
                                                                    : TouchPhase::Canceled;
            }
            break;
        }
    }
}

void InputState::ApplyKeys(const std::vector<KeyCode>& down, const std::vector<KeyCode>& up) {
    for (KeyCode k : down) {
        auto i = static_cast<size_t>(k);
        // Index 0 is KeyCode::None, which is never held.
        if (i == 0 || i >= keysHeld_.size()) continue;
        // Only a change from up to down is a press, so a repeated down event for a held key isn't
        // a new one.
        if (!keysHeld_[i]) keysDown_[i] = true;
        keysHeld_[i] = true;
    }
    // Releases come after presses, so a key in both lists reads as pressed and released this
    // frame, and ends up not held.
    for (KeyCode k : up) {
        auto i = static_cast<size_t>(k);
        if (i == 0 || i >= keysHeld_.size()) continue;
        if (keysHeld_[i]) keysUp_[i] = true;
        keysHeld_[i] = false;
    }
}

} // namespace engine
