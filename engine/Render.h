#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A triangle-list vertex in screen pixels (origin top left, as back ends draw).
struct RenderVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// What the renderers hand to a back end: triangles in screen pixels, optionally textured by an
// image, and texts. The null back end ignores everything; the SDL2 back end draws a window or an
// off-screen surface.
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    virtual bool isNull() const { return false; }
    // Size of the drawable area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Triangles filled with vertex colours, or with the image at `imagePath` (empty: none).
    virtual void DrawTriangles(const std::vector<RenderVertex>& vertices,
                               const std::string& imagePath) = 0;
    // Text centred at a screen point, `pixelSize` high, rotated by `degrees` counter-clockwise.
    virtual void DrawText(const std::string& text, Vector2 center, float pixelSize, Color color,
                          float degrees) = 0;
    // Pixel size of a text as DrawText would draw it.
    virtual Vector2 MeasureText(const std::string& text, float pixelSize) = 0;
    // Limits drawing to a rectangle in back-end pixels until the next call; none lifts the
    // limit. Every frame starts without one. Back ends that can't clip ignore it.
    virtual void SetClipRect(std::optional<Rect> rect) { (void)rect; }
    virtual void EndFrame() = 0;
    // Writes the last finished frame as a PNG; false with a logged reason on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

class NullRenderBackend final : public IRenderBackend {
public:
    NullRenderBackend(int width, int height) : width_(width), height_(height) {}
    bool isNull() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame(Color) override {}
    void DrawTriangles(const std::vector<RenderVertex>&, const std::string&) override {}
    void DrawText(const std::string&, Vector2, float, Color, float) override {}
    Vector2 MeasureText(const std::string& text, float pixelSize) override {
        // A plausible estimate so layout code behaves the same without a font.
        return {0.55f * pixelSize * static_cast<float>(text.size()), pixelSize};
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string& path) override;
    void Resize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    int width_;
    int height_;
};

namespace detail {
// Draws every camera's view of the loaded scenes; defined with the renderers.
void RenderScene(IRenderBackend& backend);
} // namespace detail

} // namespace engine
