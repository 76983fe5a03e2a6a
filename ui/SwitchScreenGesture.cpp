/*
 * Turns one press and drag into a screen change. Update follows the button from press to release
 * and calls Check along the way. Check measures the drag from where it began, picks a direction by
 * the larger axis, and either goes back or adds a screen. The completed flag holds a press to one
 * action.
 */
#include "ui/SwitchScreenGesture.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

using engine::Input;

namespace {
// In unscaled seconds; a younger press does nothing, however far it has moved.
constexpr float MIN_PRESS_TIME = 0.1f;
}

void SwitchScreenGesture::Awake() {
    Singleton<SwitchScreenGesture>::Awake();
    if (IsDuplicate()) return;
    myScreenCanvas = GetComponent<ScreenCanvas>();
    // A tenth of the shorter screen side: 1080 by 1920 gives 108 pixels.
    minDragDistance = std::min(static_cast<float>(engine::Screen::width()) / 10,
                               static_cast<float>(engine::Screen::height()) / 10);
    ResetGesture();
}

void SwitchScreenGesture::ResetGesture() {
    pressedTime = -1;
    pressedPosition = engine::Vector3::zero();
    currentPosition = engine::Vector3::zero();
    completed = false;
    swipeActive = true;
}

void SwitchScreenGesture::Update() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    bool locked = maker != nullptr && maker->IsScreenLocked();
    if (locked || myScreenCanvas == nullptr || !myScreenCanvas->IsVisible() || !swipeActive) {
        // Drops the press under way, so a finger still held when input returns does nothing until
        // it is pressed again.
        pressed = false;
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        if (!pressed) {
            pressed = true;
            pressedTime = engine::Time::unscaledTime();
            pressedPosition = Input::mousePosition();
            Check();
        }
    } else if (Input::GetMouseButton(0)) {
        if (pressed) Check();
    } else if (Input::GetMouseButtonUp(0)) {
        if (pressed) {
            pressed = false;
            // Checked once more at the final position, and before ResetGesture wipes the starting
            // point and time that Check needs.
            Check();
            ResetGesture();
        }
    }
}

void SwitchScreenGesture::Check() {
    if (completed) return;
    currentPosition = Input::mousePosition();
    if (engine::Time::unscaledTime() - pressedTime < MIN_PRESS_TIME) return;
    engine::Vector3 d = currentPosition - pressedPosition;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= minDragDistance) return;
    const DragScreen* drag = nullptr;
    // A drag of (150, -60) goes right; equal lengths on both axes count as vertical.
    if (std::abs(d.x) > std::abs(d.y)) {
        drag = d.x > 0 ? &right : &left;
    } else {
        drag = d.y > 0 ? &up : &down;
    }
    // Another direction may still complete the press.
    if (!drag->enabled) return;
    completed = true;
    if (drag->GoBack) {
        myScreenCanvas->GoBack();
    } else {
        ScreenCanvas::AddScreen(drag->screenPrefab);
    }
}
