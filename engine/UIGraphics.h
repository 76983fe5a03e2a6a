#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRectTransform.h"

namespace engine {

class Canvas;

// What an Image shows: one of the sprite renderer's flat shapes, or a picture, stretched over
// the element's rectangle.
struct Sprite {
    SpriteShape shape = SpriteShape::Rectangle;
    // For SpriteShape::Image; relative to the streaming assets folder.
    std::string imagePath;
    // For rounded rectangles, in canvas units; capped at half the shorter side.
    float cornerRadius = 10;
    // For SpriteShape::Polygon: a convex outline in 0..1 across the rectangle, (0, 0) bottom left.
    std::vector<Vector2> polygon;
    // The picture's own size in pixels; its aspect is what preserveAspect keeps.
    Vector2 size;

    bool operator==(const Sprite&) const = default;
};

// A second colour on a graphic that controls set (tints of button states, a toggle's check
// fading), so the graphic's own colour stays what the game chose.
class CanvasRenderer {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

private:
    Color color_ = Color::white();
};

// How one canvas maps onto the back end while it draws.
struct CanvasDrawContext {
    IRenderBackend* backend = nullptr;
    const CameraView* camera = nullptr; // null: an overlay, whose world units are screen pixels
    int screenHeight = 0;
    float alpha = 1; // of the canvas groups above

    // A world point in back-end pixels (origin top left).
    Vector2 ToBackend(Vector3 world) const {
        if (camera != nullptr) return camera->WorldToBackendPoint(world);
        return {world.x, static_cast<float>(screenHeight) - world.y};
    }
};

// Something a canvas draws in its element's rectangle: the base of images and texts.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Off: taps pass through it (it still draws).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) {
        raycastTarget_ = value;
        ++raycastTargetChanges_;
    }
    // Rises with every set of any graphic's raycast target, so a raycast can tell its answer
    // still holds.
    static uint64_t raycastTargetChanges() { return raycastTargetChanges_; }
    CanvasRenderer& canvasRenderer() { return canvasRenderer_; }
    const CanvasRenderer& canvasRenderer() const { return canvasRenderer_; }

    RectTransform* rectTransform() const { return RectTransform::Require(gameObject()); }
    // The canvas it draws on: the root canvas above it, or null.
    Canvas* canvas() const;

    // Emits its triangles or texts; the canvas has laid everything out just before.
    virtual void Draw(const CanvasDrawContext& context) const = 0;

protected:
    void Awake() override { RectTransform::Require(gameObject()); }
    // Its colour as drawn: own colour, the canvas renderer's and the groups' alpha.
    Color DrawColor(const CanvasDrawContext& context) const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    CanvasRenderer canvasRenderer_;
    static inline uint64_t raycastTargetChanges_ = 0;
};

// A sprite over the element's rectangle, optionally filled only in part (progress bars, timers)
// or repeated along it (rating bars).
class Image : public Graphic {
public:
    // Tiled: the sprite is repeated from the left at its own width and the rectangle's height,
    // the last copy cut at the right edge; a sprite without a width draws as Simple.
    enum class Type { Simple, Filled, Tiled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    // Shown instead of the sprite while set (a button's state sprites).
    const std::optional<Sprite>& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::optional<Sprite> sprite) { overrideSprite_ = std::move(sprite); }
    const Sprite& activeSprite() const { return overrideSprite_ ? *overrideSprite_ : sprite_; }

    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // Shrinks the drawn area to the sprite's aspect, keeping the pivot in place.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    void Draw(const CanvasDrawContext& context) const override;

private:
    Rect DrawnRect() const;

    Sprite sprite_;
    std::optional<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    mutable bool warnedNoImage_ = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };

// A label in the element's rectangle: wrapped at its width (unless it overflows), placed by its
// alignment, optionally shrunk until it fits. Lines may also be broken with '\n'.
class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Line height in canvas units.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
    // Best fit: the largest size from max down to min at which the text fits its rectangle.
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool value) { bestFit_ = value; }
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int size) { bestFitMin_ = size; }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int size) { bestFitMax_ = size; }

    // Width of the text on one line (but for its own line breaks), at the font size.
    float preferredWidth() const;
    // Height of the text wrapped at the rectangle's width, at the font size.
    float preferredHeight() const;
    // The box its drawn lines cover, in the element's local units (best fit applied); empty
    // for an empty text.
    Rect DrawnRect() const;

    void Draw(const CanvasDrawContext& context) const override;

private:
    struct Layout {
        std::vector<std::string> lines;
        std::vector<float> widths;
        float lineHeight = 0;
        int fontSize = 0;
    };
    // Lines and their widths at `size`, wrapped at `width` when wrapping (width < 0: never).
    Layout LayOut(int size, float width) const;
    // The layout that is drawn: best fit applied, cached while text and rectangle stay the same.
    const Layout& DrawnLayout(const Rect& rect) const;

    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;

    struct CacheKey {
        std::string text;
        float width = -1, height = -1;
        int fontSize = 0, bestFitMin = 0, bestFitMax = 0;
        bool wrap = false, bestFit = false;
        const IRenderBackend* backend = nullptr;
        bool operator==(const CacheKey&) const = default;
    };
    mutable CacheKey cacheKey_;
    mutable Layout cache_;
};

} // namespace engine
