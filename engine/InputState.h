#pragma once

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

// This frame's touches and keys, as Input reports them; the engine feeds it each frame's raw
// input.
class InputState {
public:
    InputState();

    const std::vector<Touch>& touches() const { return touches_; }
    bool held(KeyCode key) const { return Flag(keysHeld_, key); }
    bool pressed(KeyCode key) const { return Flag(keysDown_, key); }
    bool released(KeyCode key) const { return Flag(keysUp_, key); }
    // Off: only finger 0 counts.
    bool multiTouch() const { return multiTouch_; }
    void SetMultiTouch(bool value) { multiTouch_ = value; }

private:
    friend class Engine;

    static bool Flag(const std::vector<bool>& flags, KeyCode key) {
        auto i = static_cast<size_t>(key);
        return i < flags.size() && flags[i];
    }
    // Ended touches leave, the rest stand still, and last frame's key presses and releases end.
    void BeginFrame();
    void ApplyPointers(const std::vector<InputFrame::Pointer>& pointers, float unscaledDelta);
    void ApplyKeys(const std::vector<KeyCode>& down, const std::vector<KeyCode>& up);

    std::vector<Touch> touches_;
    std::vector<bool> keysHeld_, keysDown_, keysUp_;
    bool multiTouch_ = true;
};

// What Application and Screen report and set: focus, the quit request, the frame rate asked for,
// the data folders and the resolution asked for.
struct ApplicationState {
    bool focused = true;
    bool quitRequested = false;
    int exitCode = 0; // the process's, once a quit was asked for
    int targetFrameRate = -1;
    std::string persistentDataPath;
    std::string streamingAssetsPath;
    Vector2 requestedResolution;
};

} // namespace engine
