#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace engine {

class CanvasScaler;
class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay, // over everything, after the cameras; world units are screen pixels
    ScreenSpaceCamera,  // in front of a camera at planeDistance, filling its view
    WorldSpace,         // an object in the world like a sprite, drawn by every camera that sees it
};

// The root of a UI tree. Screen-space canvases place and size themselves to the screen (or their
// camera's view) every frame, scaled by their CanvasScaler; the elements under them draw in
// hierarchy order, later siblings on top. Canvases nested in another draw as part of it.
class Canvas : public Component {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of a screen-space camera canvas (without one it draws as an overlay), and the
    // camera that maps taps onto a world-space canvas (the main camera when none is set).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    // World units in front of the camera, for screen-space camera canvases.
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    // Overlays draw in increasing layer, then order; camera and world canvases sort with the
    // sprites by the same keys, then by depth. Higher also takes taps first.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    // Screen pixels per canvas unit; a CanvasScaler on the canvas decides it when present.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The render mode as drawn: a camera canvas without a camera is an overlay. A canvas lays
    // itself out as soon as it is enabled, so a world-space one then keeps that placement until
    // it is given its own.
    RenderMode effectiveRenderMode() const;
    // The screen area it covers: the screen, or its camera's viewport.
    Rect pixelRect() const;
    // The camera through which screen points map onto this canvas; null for overlays.
    Camera* eventCamera() const;
    // The event camera of the canvas that `element` is on (null for overlays or no canvas).
    static Camera* EventCameraFor(const Component* element);

    // Places a root screen-space canvas for the current screen and brings the layout of every
    // element under it up to date. The engine does this for every canvas at the start of each
    // frame and before drawing; call it after moving things when a position is needed at once.
    void UpdateLayout();
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    float scaleFactor_ = 1;
    // Its own rectangle and scaler, looked up again only when its parts changed: the layout runs
    // every frame.
    Ref<RectTransform> rect_;
    Ref<CanvasScaler> scaler_;
    uint64_t partsVersion_ = 0;
    // What the last placement of a screen overlay read. While all of it stays the same the
    // placement would write nothing, so it is skipped.
    struct Placement {
        Rect pixels;
        uint64_t parts = 0;
        bool scalerOn = false;
        uint64_t scalerChanges = 0;
        float scaleFactor = 0;
        uint64_t worldStamp = 0;
        uint64_t shapes = 0;

        bool SameAs(const Placement& other) const;
    };
    Placement ReadPlacement() const;
    std::optional<Placement> placed_;
};

// Sizes a screen-space canvas for the screen it is on.
class CanvasScaler : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,  // the canvas scale factor is `scaleFactor`
        ScaleWithScreenSize // a layout made for `referenceResolution` grows or shrinks with it
    };
    enum class ScreenMatchMode {
        MatchWidthOrHeight, // blends matching the width (0) and the height (1)
        Expand,             // the whole reference area stays visible
        Shrink,             // the reference area fills the screen, cut at the sides
    };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { Change(uiScaleMode_, mode); }
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { Change(scaleFactor_, factor); }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) { Change(referenceResolution_, resolution); }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { Change(screenMatchMode_, mode); }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match) { Change(matchWidthOrHeight_, Mathf::Clamp01(match)); }
    // Rises with every setting changed, so a canvas can tell its factor is as it was.
    uint64_t changes() const { return changes_; }

    // The canvas scale factor for a screen (or camera view) of this many pixels.
    float ScaleFactorFor(Vector2 screenSize) const;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
    uint64_t changes_ = 0;

    template <class T>
    void Change(T& field, T value) {
        field = value;
        ++changes_;
    }
};

// Finds the graphics of its canvas under a screen point for the pointer events. Canvases answer
// before the world, overlays before camera and world canvases, higher sorting first; within a
// canvas the graphic drawn last comes first. Only graphics that are raycast targets count, and
// not those under a canvas group that doesn't block raycasts or outside an enclosing mask. Put it
// on a root canvas: the root's raycaster covers nested canvases, and one on a nested canvas finds
// nothing.
class GraphicRaycaster : public Component, public IPointerRaycaster {
public:
    int priority() const override;
    bool raycasterEnabled() const override { return isActiveAndEnabled(); }
    void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) override;
    // Walks from the graphic drawn last and stops at the first hit.
    void RaycastFront(Vector2 screenPosition, std::vector<RaycastResult>& out) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Cast(Vector2 screenPosition, std::vector<RaycastResult>& out, bool frontOnly);

    // What the last front cast of an overlay read, and its hit. While the point and all of this
    // stay the same (the canvas's activity, components, order and placement, the rectangles'
    // shapes, the graphics' targets and the groups' blocking), and nothing moved in the branches
    // the walk read (the hit's and those drawn over it), a walk would find the same hit: a
    // finger held still asks again every frame.
    struct FrontCast {
        Vector2 point;
        int firstIndex = 0;
        uint64_t activity = 0;
        uint64_t parts = 0;
        uint64_t worldStamp = 0;
        uint64_t shapes = 0;
        uint64_t targets = 0;
        uint64_t groups = 0;

        bool SameAs(const FrontCast& other) const;
    };
    void KeepStamps(const std::vector<Transform*>& branches);
    bool FrontBranchesStayed(const std::vector<Transform*>& branches) const;
    // After a cast that hit nothing, and then only moves under the canvas: walks again just the
    // branches that moved themselves and the branches' children that moved. True while those
    // still hit nothing, with their stamps taken anew; false when the canvas must be walked.
    bool MovedPartsStayClear(Vector2 point, const Camera* camera, int drawIndex);

    std::optional<FrontCast> lastFront_;
    std::optional<RaycastResult> lastFrontHit_;
    // The subtree stamps of the canvas's children at the last walk, and the first of them that
    // walk read (the hit's; 0 without a hit, when it read them all).
    std::vector<uint64_t> branchStamps_;
    size_t firstReadBranch_ = 0;
    // The children's own world stamps, and the subtree stamps of their children, child after
    // child, at the same walk.
    std::vector<uint64_t> branchWorldStamps_;
    std::vector<uint64_t> twigStamps_;
};

// The engine's enabled canvases; refreshes their layout at the start of every frame.
class CanvasRegistry final : public EngineModule {
public:
    CanvasRegistry();
    ~CanvasRegistry() override;

    static CanvasRegistry& Get() { return Engine::Get().GetModule<CanvasRegistry>(); }

    // Enabled root canvases on active objects, in the order they were enabled.
    std::vector<Canvas*> RootCanvases() const;
    void UpdateAll();

private:
    friend class Canvas;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    Engine::HookId hook_ = 0;
};

namespace detail {
// Draws a root canvas: an overlay when `camera` is null, else as that camera sees it.
void DrawCanvas(Canvas& canvas, IRenderBackend& backend, const CameraView* camera);
} // namespace detail

} // namespace engine
