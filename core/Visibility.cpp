#include "core/Visibility.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

void Visibility::Awake() { spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(); }

bool Visibility::TestVisibility() const {
    ScreenVisibility ignored = ScreenVisibility::undefined;
    return TestVisibility(ignored);
}

bool Visibility::TestVisibility(ScreenVisibility& screenVisibility) const {
    screenVisibility = ScreenVisibility::undefined;
    auto* camera = engine::Camera::main();
    if (!spriteRenderer || camera == nullptr) return false;

    const engine::Bounds bounds = spriteRenderer->bounds();
    // One view for both points: working it out walks the camera's transform. The camera's own,
    // not a copy: every projectile asks every frame.
    const engine::CameraView& view = camera->CurrentView();
    const engine::Vector3 c = view.WorldToViewportPoint(bounds.center);
    const engine::Vector3 m = view.WorldToViewportPoint(bounds.max());
    const engine::Vector3 e = m - c;

    // Strict comparisons: touching the widened edge still counts as visible.
    const bool left = c.x + e.x < -leftMargin;
    const bool right = c.x - e.x > 1 + rightMargin;
    const bool below = c.y + e.y < -bottomMargin;
    const bool above = c.y - e.y > 1 + topMargin;

    if (left) {
        screenVisibility = below   ? ScreenVisibility::leftBottomOverflow
                           : above ? ScreenVisibility::leftTopOverflow
                                   : ScreenVisibility::leftMiddleOverflow;
    } else if (right) {
        screenVisibility = below   ? ScreenVisibility::rightBottomOverflow
                           : above ? ScreenVisibility::rightTopOverflow
                                   : ScreenVisibility::rightMiddleOverflow;
    } else if (below) {
        screenVisibility = ScreenVisibility::centerBottomOverflow;
    } else if (above) {
        screenVisibility = ScreenVisibility::centerTopOverflow;
    } else {
        screenVisibility = ScreenVisibility::visible;
        return true;
    }
    return false;
}
