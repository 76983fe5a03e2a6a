/*
 * Computes what an orthographic camera sees, converts points between world, viewport and screen
 * space, and tracks which cameras are enabled. Each camera keeps its last computed view and
 * rebuilds it when its transform stamp, the screen size or its own settings change; the
 * conversions work on that self-contained view. Enabled cameras sit in one shared list, and the
 * tagged main camera is looked up there and remembered until the list or some tag changes.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

namespace engine {

namespace {

// Holds the enabled cameras in the order they were enabled; one that is disabled and enabled again
// moves to the end.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// The main camera found last, and what it was found under.
struct MainCamera {
    Camera* camera = nullptr;
    // Separates "not looked up yet" from "looked up and there is none", where `camera` is null as
    // well.
    bool known = false;
    uint64_t tagChanges = 0;
};

MainCamera& KeptMain() {
    static MainCamera kept;
    return kept;
}

// Shared by all cameras, so two different views never carry the same version; 0 is left for a view
// not computed yet.
uint64_t gViewVersions = 0;

// Keeps a degenerate (empty) viewport from dividing by zero; such a camera draws nothing anyway.
float SafeSize(float v) { return std::max(v, 1e-6f); }

} // namespace

// --- CameraView ---

float CameraView::aspect() const {
    return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.0f;
}

// The orthographic size is half the visible height: at size 5, a viewport 1000 pixels high shows
// 10 units, 100 pixels each.
float CameraView::pixelsPerUnit() const { return pixelRect.height / (2.0f * orthographicSize); }

Vector3 CameraView::WorldToViewportPoint(Vector3 world) const {
    // Undoing the camera's position and rotation gives coordinates along its own axes. At size 5
    // and aspect 2 the half width is 10, so local x = 10 lands on viewport x = 1 and local x = 0
    // on 0.5. Depth does not scale x or y; it is passed through as z.
    Vector3 local = Quaternion::Inverse(rotation) * (world - position);
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    return {local.x / (2.0f * halfWidth) + 0.5f, local.y / (2.0f * halfHeight) + 0.5f, local.z};
}

Vector3 CameraView::ViewportToWorldPoint(Vector3 viewport) const {
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    // Reverses WorldToViewportPoint step by step; a change to one needs the same change in the
    // other.
    Vector3 local{(viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight,
                  viewport.z};
    return position + rotation * local;
}

Vector3 CameraView::ScreenToViewportPoint(Vector3 screen) const {
    return {(screen.x - pixelRect.x) / SafeSize(pixelRect.width),
            (screen.y - pixelRect.y) / SafeSize(pixelRect.height), screen.z};
}

Vector3 CameraView::ViewportToScreenPoint(Vector3 viewport) const {
    return {pixelRect.x + viewport.x * pixelRect.width, pixelRect.y + viewport.y * pixelRect.height,
            viewport.z};
}

Vector3 CameraView::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraView::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector2 CameraView::WorldToBackendPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    // Screen y grows upwards and back-end y downwards: on a screen 1080 high, y = 100 becomes 980.
    // The full screen height is used, not the viewport's.
    return {s.x, static_cast<float>(screenHeight) - s.y};
}

Rect CameraView::ViewBounds() const {
    // A rolled camera sees a rotated rectangle; its box holds all four corners.
    Vector3 lo = ViewportToWorldPoint({0, 0, 0});
    // The box starts at a real corner; starting at zero would stretch it to the world origin.
    Vector3 hi = lo;
    for (Vector3 corner : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{1, 1, 0}}) {
        Vector3 w = ViewportToWorldPoint(corner);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool CameraView::SameAs(const CameraView& other) const {
    // Screen size counts even when the pixel rectangle is equal, since WorldToBackendPoint depends
    // on it.
    return SameBits(position, other.position) && SameBits(rotation, other.rotation) &&
           SameBits(orthographicSize, other.orthographicSize) &&
           SameBits(pixelRect, other.pixelRect) && screenWidth == other.screenWidth &&
           screenHeight == other.screenHeight;
}

// --- Camera ---

void Camera::SetOrthographicSize(float size) {
    // Written as a negation so that NaN, which fails every comparison, is refused too. On refusal
    // the previous size stays.
    if (!(size > 0) || !std::isfinite(size)) {
        Debug::LogError("Camera \"" + name() + "\": orthographic size must be positive, not " +
                        std::to_string(size));
        return;
    }
    orthographicSize_ = size;
    // The transform's stamp does not cover the size, so the kept view must be marked out of date
    // by hand.
    viewStale_ = true;
}

Rect Camera::pixelRect() const { return ViewFor(Screen::width(), Screen::height()).pixelRect; }
int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }
float Camera::aspect() const { return View().aspect(); }

CameraView Camera::View() const { return Refresh(Screen::width(), Screen::height()); }

CameraView Camera::ViewFor(int screenWidth, int screenHeight) const {
    return Refresh(screenWidth, screenHeight);
}

// Refers to the kept view itself, not a copy. A later refresh overwrites it, also one from ViewFor
// with another screen size; use View for a copy that must last.
const CameraView& Camera::CurrentView() const { return Refresh(Screen::width(), Screen::height()); }

// Keeps a single view, so asking for two screen sizes in turn rebuilds it each time.
const CameraView& Camera::Refresh(int screenWidth, int screenHeight) const {
    const uint64_t stamp = transform()->worldStamp();
    if (!viewStale_ && stamp == viewStamp_ && screenWidth == view_.screenWidth &&
        screenHeight == view_.screenHeight)
        return view_;
    // Like the mobile engine, a viewport reaching off the screen is cut to it.
    float w = static_cast<float>(screenWidth);
    float h = static_cast<float>(screenHeight);
    // Both edges are clamped, not the width: x = 0.5 with width 0.75 on a screen 1000 wide gives
    // edges 500 and 1000, so 500 pixels remain.
    float x0 = Mathf::Clamp01(rect_.x) * w;
    float x1 = Mathf::Clamp01(rect_.x + rect_.width) * w;
    float y0 = Mathf::Clamp01(rect_.y) * h;
    float y1 = Mathf::Clamp01(rect_.y + rect_.height) * h;

    CameraView view;
    const Transform* t = transform();
    view.position = t->position();
    view.rotation = t->rotation();
    view.orthographicSize = orthographicSize_;
    // A negative width or height in the rectangle would put the edges in reverse order; it becomes
    // an empty viewport.
    view.pixelRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    view.screenWidth = screenWidth;
    view.screenHeight = screenHeight;
    // The version moves only when the result differs, so a rebuild that ends in the same view
    // keeps its number.
    if (viewVersion_ == 0 || !view.SameAs(view_)) viewVersion_ = ++gViewVersions;
    view_ = view;
    viewStamp_ = stamp;
    viewStale_ = false;
    return view_;
}

Camera* Camera::main() {
    MainCamera& kept = KeptMain();
    // A kept null is returned as well, so a scene without a main camera is not searched on every
    // call.
    if (kept.known && kept.tagChanges == GameObject::tagChanges()) return kept.camera;
    kept.camera = nullptr;
    // With several tagged cameras, the one enabled earliest wins.
    for (Camera* c : Registry()) {
        if (c->gameObject()->CompareTag("MainCamera")) {
            kept.camera = c;
            break;
        }
    }
    kept.known = true;
    kept.tagChanges = GameObject::tagChanges();
    return kept.camera;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Camera::~Camera() {
    // Normally out of the registry since OnDisable; this covers a teardown that skipped it.
    std::erase(Registry(), this);
    // Without this, main() could return a pointer to the destroyed camera.
    KeptMain().known = false;
}

void Camera::OnEnable() {
    Registry().push_back(this);
    // A new camera may be the first tagged one, so even a kept null has to be looked up again.
    KeptMain().known = false;
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
    KeptMain().known = false;
}

} // namespace engine
