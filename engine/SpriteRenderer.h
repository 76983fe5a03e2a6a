#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Render.h"

namespace engine {

// Named sorting layers, back to front. Renderers on a later layer draw over earlier ones
// whatever their order within the layer.
class SortingLayers {
public:
    // "Default" is put first when the list lacks it, so there is always a layer for strays.
    static void SetOrder(std::vector<std::string> names);
    static const std::vector<std::string>& order();
    // Unknown names sort with "Default" (warned once per name).
    static int IndexOf(std::string_view name);
};

// Something the cameras draw: sorted by sorting layer, then order, then world z (farther first).
// Subclasses overriding OnEnable or OnDisable must call these, which keep the draw list.
class Renderer : public Component {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) {
        sortingLayerName_ = std::move(name);
        sortingStamp_ = ++sortingStamps_;
    }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        sortingOrder_ = order;
        sortingStamp_ = ++sortingStamps_;
    }
    // Taken from one count shared by all renderers at every set of the layer or the order, so a
    // reader that kept it knows both are as it last saw them.
    uint64_t sortingStamp() const { return sortingStamp_; }

    // World-space box around what it draws.
    virtual Bounds bounds() const = 0;
    // Emits its triangles or text as `view` sees them.
    virtual void Draw(const CameraView& view, IRenderBackend& backend) const = 0;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& allRenderers();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void CloseRegistryHoles();

    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    uint64_t sortingStamp_ = 0;
    static inline uint64_t sortingStamps_ = 0;
    int32_t registrySlot_ = -1; // in the list of enabled renderers, -1 when not in it
};

enum class SpriteShape { Rectangle, RoundedRectangle, Ellipse, Polygon, Image };

// A picture a sprite renderer can show, as art lists hold them: shape, size, fill and, for the
// Image shape, the image.
struct WorldSprite {
    SpriteShape shape = SpriteShape::Rectangle;
    Vector2 size = Vector2::one();
    Color color = Color::white();
    float cornerRadius = 0.1f;
    std::vector<Vector2> polygon;
    std::string imagePath;
};

// A flat shape or image of `size` world units centred on its transform.
class SpriteRenderer : public Renderer {
public:
    SpriteShape shape() const { return shape_; }
    void SetShape(SpriteShape shape) { shape_ = shape; }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    // For rounded rectangles; capped at half the shorter side.
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    // Local points of a convex polygon, in order around it (size is not applied).
    const std::vector<Vector2>& polygon() const { return polygon_; }
    void SetPolygon(std::vector<Vector2> points) { polygon_ = std::move(points); }
    // Relative to the streaming assets folder; used by the Image shape.
    const std::string& imagePath() const { return imagePath_; }
    void SetImagePath(std::string path) { imagePath_ = std::move(path); }
    // Which picture of a flip-book the renderer shows (0 until one is set): an animation that
    // steps through pictures changes it, and what walks in time with those steps reads it.
    int sprite() const { return sprite_; }
    void SetSprite(int sprite) { sprite_ = sprite; }
    // Fill colour, or the tint of an image.
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    // Takes on every part of the picture.
    void SetSprite(const WorldSprite& sprite);

    // The material shared with other renderers (none draws the plain colour). `material()` gives
    // this renderer a copy of its own on first use, as editing one renderer's material should.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        sharedMaterial_ = std::move(material);
        ownsMaterial_ = false;
    }
    Material& material();

    Bounds bounds() const override;
    void Draw(const CameraView& view, IRenderBackend& backend) const override;

private:
    // Convex outline in local units before flips, in order around the shape.
    std::vector<Vector2> Outline() const;
    Vector2 Flip(Vector2 p) const { return {flipX_ ? -p.x : p.x, flipY_ ? -p.y : p.y}; }

    // What bounds reads lies together, on the lines it reads anyway.
    SpriteShape shape_ = SpriteShape::Rectangle;
    Vector2 size_ = Vector2::one();
    bool flipX_ = false;
    bool flipY_ = false;
    // An ellipse's box before its translation, for the turn, scale, size and flips it was found
    // with (see bounds).
    struct EllipseBox {
        std::array<float, 11> key{};
        Vector3 lo, hi;
        bool flipX = false, flipY = false;
        bool valid = false;
    };
    mutable EllipseBox ellipseBox_;
    float cornerRadius_ = 0.1f;
    std::vector<Vector2> polygon_;
    std::string imagePath_;
    int sprite_ = 0;
    Color color_ = Color::white();
    mutable bool warnedNoImage_ = false;
    std::shared_ptr<Material> sharedMaterial_;
    bool ownsMaterial_ = false;
};

} // namespace engine
