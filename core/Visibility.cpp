#include "core/Visibility.h"

#include <cmath>
#include <cstdint>

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace {

// A world point's place in the viewport, as CameraView::WorldToViewportPoint gives it, with what
// depends on the view alone worked out once for each view the camera gives, not at each of a
// crowd's points. The same operations in the same order, so the same bits.
struct ViewportMap {
    uint64_t version = 0; // the camera's view version it was made for; none is 0
    engine::Vector3 position;
    engine::Quaternion inverse;
    float width = 1; // the view's size in world units
    float height = 1;
    // The view is unturned: the inverse turn gives a finite point back as it is (its zeros'
    // signs aside, which the half added below drops).
    bool upright = false;

    void Refit(const engine::CameraView& view, uint64_t viewVersion) {
        version = viewVersion;
        position = view.position;
        inverse = engine::Quaternion::Inverse(view.rotation);
        const float halfHeight = view.orthographicSize;
        const float halfWidth = view.orthographicSize * view.aspect();
        width = 2.0f * halfWidth;
        height = 2.0f * halfHeight;
        upright = inverse.x == 0 && inverse.y == 0 && inverse.z == 0 && inverse.w == 1;
    }
    engine::Vector2 operator()(engine::Vector3 world) const {
        engine::Vector3 local = world - position;
        if (!upright || !std::isfinite(local.x) || !std::isfinite(local.y) ||
            !std::isfinite(local.z))
            local = inverse * local;
        return {local.x / width + 0.5f, local.y / height + 0.5f};
    }
};

} // namespace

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
    // not a copy, and its map kept while the view stands: every projectile asks every frame.
    const engine::CameraView& view = camera->CurrentView();
    static ViewportMap map;
    if (map.version != camera->viewVersion()) map.Refit(view, camera->viewVersion());
    const engine::Vector2 c = map(bounds.center);
    const engine::Vector2 m = map(bounds.max());
    const engine::Vector2 e = m - c;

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
