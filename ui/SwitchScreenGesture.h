#pragma once

#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Template;
}

class ScreenCanvas;

// Pushes or leaves its screen when the player drags across it. Only one screen in the scene
// carries it at a time.
class SwitchScreenGesture final : public Singleton<SwitchScreenGesture> {
public:
    // What a drag in one direction does.
    struct DragScreen {
        bool enabled = false;
        // Leaves the screen instead of pushing one.
        bool GoBack = false;
        const engine::Template* screenPrefab = nullptr;
    };

    engine::Ref<ScreenCanvas> myScreenCanvas;
    DragScreen left, right, up, down;
    float pressedTime = -1;
    engine::Vector3 pressedPosition;
    engine::Vector3 currentPosition;
    float minDragDistance = 0;
    bool swipeActive = true;
    bool pressed = false;
    bool completed = false;

    void SwipeActive(bool value) { swipeActive = value; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Check();
    void ResetGesture();
};
