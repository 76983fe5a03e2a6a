#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class CameraClearFlags {
    SolidColor, // fills its viewport with the background colour
    Depth,      // draws over what earlier cameras drew (2D: same as Nothing)
    Nothing,
};

// A camera's projection for one screen size, frozen for a conversion or a frame's drawing.
// Screen points are pixels with the origin at the bottom left; viewport points are 0..1 across
// the camera's pixel rect; the z of both is the distance in front of the camera.
struct CameraView {
    Vector3 position;
    Quaternion rotation;
    float orthographicSize = 5;
    Rect pixelRect;
    int screenWidth = 0;
    int screenHeight = 0;

    float aspect() const;
    // Screen pixels per world unit (the same horizontally and vertically).
    float pixelsPerUnit() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World point to the back end's pixels (origin top left, y down).
    Vector2 WorldToBackendPoint(Vector3 world) const;
    // Axis-aligned world rectangle covering what the camera sees.
    Rect ViewBounds() const;
    // Bit for bit: every conversion of one view comes out as the other's.
    bool SameAs(const CameraView& other) const;
};

// An orthographic camera looking along its transform's forward (+z); x and y are the game's plane.
class Camera : public Component {
public:
    // Half the view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    // Cameras draw in increasing depth, so a higher depth draws over.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Bit per object layer; only objects on a set layer are drawn.
    uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // The viewport as a fraction of the screen (bottom left origin).
    Rect rect() const { return rect_; }
    void SetRect(Rect rect) {
        rect_ = rect;
        viewStale_ = true;
    }

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const { return View().ScreenToWorldPoint(screen); }
    Vector3 WorldToScreenPoint(Vector3 world) const { return View().WorldToScreenPoint(world); }
    Vector3 ScreenToViewportPoint(Vector3 screen) const {
        return View().ScreenToViewportPoint(screen);
    }
    Vector3 ViewportToScreenPoint(Vector3 viewport) const {
        return View().ViewportToScreenPoint(viewport);
    }
    Vector3 ViewportToWorldPoint(Vector3 viewport) const {
        return View().ViewportToWorldPoint(viewport);
    }
    Vector3 WorldToViewportPoint(Vector3 world) const { return View().WorldToViewportPoint(world); }
    Rect ViewBounds() const { return View().ViewBounds(); }

    // The projection for the current screen, or for a given drawable size (the renderer uses the
    // back end's, which may lead the screen by a frame after a resize).
    CameraView View() const;
    CameraView ViewFor(int screenWidth, int screenHeight) const;
    // The view for the current screen, as View() gives it, without the copy: valid until the
    // next view is asked of this camera.
    const CameraView& CurrentView() const;
    // Rises whenever a view worked out differs from this camera's last one, bit for bit, from one
    // count shared by all cameras: a reader that kept it after asking for the view knows the
    // view is as it was while it stays, whichever camera it came from.
    uint64_t viewVersion() const { return viewVersion_; }

    // The first enabled camera tagged "MainCamera" on an active object, or null. Kept until a
    // camera is enabled, disabled or destroyed or any object's tag is set.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const CameraView& Refresh(int screenWidth, int screenHeight) const;

    float orthographicSize_ = 5;
    Color backgroundColor_ = Color::FromRgb(0x314D79);
    float depth_ = 0;
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Rect rect_{0, 0, 1, 1};
    // The last view worked out, kept while its transform's world stamp, the screen size asked
    // for and the camera's own settings stay: views are asked for many times a frame, and the
    // rotation walks the parent chain.
    mutable CameraView view_;
    mutable uint64_t viewStamp_ = 0;
    mutable bool viewStale_ = true;
    mutable uint64_t viewVersion_ = 0;
};

} // namespace engine
