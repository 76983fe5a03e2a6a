#include <algorithm>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvas.h"

namespace engine {

namespace {

RenderVertex Mix(const RenderVertex& a, const RenderVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, Color::Lerp(a.color, b.color, t),
            a.uv + (b.uv - a.uv) * t};
}

// Passes drawing on to a back end, cut to a camera's viewport, for cameras that cover only
// part of the screen (the back end itself has no clip rectangle).
class ViewportClip final : public IRenderBackend {
public:
    ViewportClip(IRenderBackend& target, float x0, float y0, float x1, float y1)
        : target_(target), x0_(x0), y0_(y0), x1_(x1), y1_(y1) {}

    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    bool SaveScreenshot(const std::string& path) override { return target_.SaveScreenshot(path); }
    Vector2 MeasureText(const std::string& text, float pixelSize) override {
        return target_.MeasureText(text, pixelSize);
    }
    // A mask inside the viewport clips to both.
    void SetClipRect(std::optional<Rect> rect) override {
        if (!rect) {
            target_.SetClipRect(std::nullopt);
            return;
        }
        float x0 = std::max(rect->xMin(), x0_), y0 = std::max(rect->yMin(), y0_);
        float x1 = std::min(rect->xMax(), x1_), y1 = std::min(rect->yMax(), y1_);
        target_.SetClipRect(Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    }
    // Text can't be cut; it shows when its middle is inside.
    void DrawText(const std::string& text, Vector2 center, float pixelSize, Color color,
                  float degrees) override {
        if (center.x >= x0_ && center.x < x1_ && center.y >= y0_ && center.y < y1_)
            target_.DrawText(text, center, pixelSize, color, degrees);
    }
    void DrawTriangles(const std::vector<RenderVertex>& vertices,
                       const std::string& imagePath) override {
        std::vector<RenderVertex> out;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            std::vector<RenderVertex> poly{vertices[i], vertices[i + 1], vertices[i + 2]};
            ClipEdge(poly, [this](Vector2 p) { return p.x - x0_; });
            ClipEdge(poly, [this](Vector2 p) { return x1_ - p.x; });
            ClipEdge(poly, [this](Vector2 p) { return p.y - y0_; });
            ClipEdge(poly, [this](Vector2 p) { return y1_ - p.y; });
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                out.push_back(poly[0]);
                out.push_back(poly[k]);
                out.push_back(poly[k + 1]);
            }
        }
        if (!out.empty()) target_.DrawTriangles(out, imagePath);
    }

private:
    // Keeps the part of a convex polygon where `inside` is not negative.
    template <class F>
    static void ClipEdge(std::vector<RenderVertex>& poly, F inside) {
        if (poly.empty()) return;
        std::vector<RenderVertex> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
            const RenderVertex& a = poly[i];
            const RenderVertex& b = poly[(i + 1) % poly.size()];
            float da = inside(a.position), db = inside(b.position);
            if (da >= 0) kept.push_back(a);
            if ((da >= 0) != (db >= 0)) kept.push_back(Mix(a, b, da / (da - db)));
        }
        poly.swap(kept);
    }

    IRenderBackend& target_;
    float x0_, y0_, x1_, y1_;
};

// A renderer, or a camera or world canvas, which sort together.
struct Entry {
    Renderer* renderer;
    Canvas* canvas;
    int layer;
    int order;
    float z;
};

bool Overlaps(const Bounds& b, const Rect& r) {
    return b.max().x >= r.xMin() && b.min().x <= r.xMax() && b.max().y >= r.yMin() &&
           b.min().y <= r.yMax();
}

std::vector<Camera*> ActiveCamerasByDepth() {
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

// The frame clear does the first camera's clear when that covers the whole screen; other solid
// cameras fill their own viewport as they come. Returns the camera whose clear it did.
const Camera* BeginFrame(IRenderBackend& backend, const std::vector<Camera*>& cameras) {
    Color clear = Color::black();
    const Camera* clearedBy = nullptr;
    if (!cameras.empty() && cameras[0]->clearFlags() == CameraClearFlags::SolidColor) {
        Rect r = cameras[0]->ViewFor(backend.width(), backend.height()).pixelRect;
        if (r.width >= static_cast<float>(backend.width()) &&
            r.height >= static_cast<float>(backend.height())) {
            clear = cameras[0]->backgroundColor();
            clearedBy = cameras[0];
        }
    }
    backend.BeginFrame(clear);
    return clearedBy;
}

// What the cameras draw, in draw order (the same for every camera; the registry order makes
// ties stable), and the overlay canvases, which draw over every camera. Canvases are laid out
// as they are collected.
struct DrawList {
    std::vector<Entry> world;
    std::vector<Entry> overlays;
};

DrawList CollectDrawList() {
    DrawList list;
    for (Renderer* r : Renderer::allRenderers()) {
        if (!r->isActiveAndEnabled()) continue;
        list.world.push_back({r, nullptr, SortingLayers::IndexOf(r->sortingLayerName()),
                              r->sortingOrder(), r->transform()->position().z});
    }
    if (auto* registry = Engine::Get().FindModule<CanvasRegistry>()) {
        for (Canvas* c : registry->RootCanvases()) {
            c->UpdateLayout();
            Entry e{nullptr, c, SortingLayers::IndexOf(c->sortingLayerName()), c->sortingOrder(),
                    c->transform()->position().z};
            (c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay ? list.overlays
                                                                        : list.world)
                .push_back(e);
        }
    }
    std::stable_sort(list.world.begin(), list.world.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.z > b.z; // farther from the camera first
    });
    std::stable_sort(list.overlays.begin(), list.overlays.end(),
                     [](const Entry& a, const Entry& b) {
                         if (a.layer != b.layer) return a.layer < b.layer;
                         return a.order < b.order;
                     });
    return list;
}

// One camera's view: its clear (unless the frame's clear did it), then what it sees of the
// entries it renders, clipped to its viewport.
void DrawCamera(IRenderBackend& backend, const Camera& camera, bool cleared,
                const std::vector<Entry>& entries) {
    const int width = backend.width();
    const int height = backend.height();
    CameraView view = camera.ViewFor(width, height);
    const Rect& px = view.pixelRect;
    if (px.width <= 0 || px.height <= 0) return;

    // In back-end pixels (origin top left).
    const float x0 = px.xMin(), x1 = px.xMax();
    const float y0 = static_cast<float>(height) - px.yMax();
    const float y1 = static_cast<float>(height) - px.yMin();
    const bool partial =
        px.width < static_cast<float>(width) || px.height < static_cast<float>(height);
    ViewportClip clip(backend, x0, y0, x1, y1);
    IRenderBackend& target = partial ? static_cast<IRenderBackend&>(clip) : backend;

    if (camera.clearFlags() == CameraClearFlags::SolidColor && !cleared) {
        Color bg = camera.backgroundColor();
        bg.a = 1; // a clear replaces what is there
        RenderVertex a{{x0, y0}, bg, {}}, b{{x1, y0}, bg, {}};
        RenderVertex c{{x1, y1}, bg, {}}, d{{x0, y1}, bg, {}};
        backend.DrawTriangles({a, b, c, a, c, d}, "");
    }

    const Rect visible = view.ViewBounds();
    const uint32_t mask = camera.cullingMask();
    for (const Entry& e : entries) {
        const Component* drawn = e.renderer != nullptr ? static_cast<Component*>(e.renderer)
                                                       : static_cast<Component*>(e.canvas);
        int layer = drawn->gameObject()->layer();
        if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) continue;
        if (e.canvas != nullptr) {
            // A camera canvas shows only in its own camera.
            if (e.canvas->effectiveRenderMode() == RenderMode::ScreenSpaceCamera &&
                e.canvas->worldCamera() != &camera)
                continue;
            detail::DrawCanvas(*e.canvas, target, &view);
            continue;
        }
        if (!Overlaps(e.renderer->bounds(), visible)) continue;
        e.renderer->Draw(view, target);
    }
}

} // namespace

namespace detail {

void RenderScene(IRenderBackend& backend) {
    const std::vector<Camera*> cameras = ActiveCamerasByDepth();
    const Camera* clearedBy = BeginFrame(backend, cameras);
    const DrawList list = CollectDrawList();
    for (const Camera* camera : cameras)
        DrawCamera(backend, *camera, camera == clearedBy, list.world);
    for (const Entry& e : list.overlays) detail::DrawCanvas(*e.canvas, backend, nullptr);
    backend.EndFrame();
}

} // namespace detail

} // namespace engine
