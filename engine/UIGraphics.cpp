/*
 * Turns UI images and texts into back-end draw calls. An image's sprite becomes a convex outline
 * in local units, which is cut by tiling or a partial fill, split into triangles and then mapped
 * through the element's world matrix and the draw context to back-end pixels. A text is broken
 * into measured lines, kept in a cache keyed by everything the layout reads, and sent line by
 * line. The outline helpers count on convex polygons, and the order of the points must survive
 * each step. Positions stay in the element's local space, with y pointing up, until the last
 * mapping.
 */
#include "engine/UIGraphics.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UICanvas.h"

namespace engine {

namespace {

constexpr int kEllipseSegments = 32;
constexpr int kCornerSegments = 8;
constexpr int kRadialSegments = 64; // per full turn of a radial fill

// Positive when b lies counter-clockwise of a, zero when the two are parallel; Exit relies on that
// zero to spot edges the ray cannot cross.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Paths that begin with '/' count as absolute and pass through unchanged, and so does any path
// while no root folder is set.
std::string ResolveAssetPath(const std::string& path) {
    const std::string& root = Application::streamingAssetsPath();
    if (path.starts_with('/') || root.empty()) return path;
    return root + "/" + path;
}

// The sprite's convex outline over `r`, counter-clockwise.
std::vector<Vector2> Outline(const Sprite& sprite, const Rect& r) {
    const Vector2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    std::vector<Vector2> points;
    switch (sprite.shape) {
    case SpriteShape::Polygon:
        // Points keep the order they have in the sprite, so convexity and winding are up to
        // whoever filled in the polygon.
        for (Vector2 p : sprite.polygon)
            points.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
        return points;
    case SpriteShape::Ellipse:
        for (int i = 0; i < kEllipseSegments; ++i) {
            // Starts at the right-hand point and turns counter-clockwise: i = 8 of 32 gives a
            // quarter turn, the top of the ellipse.
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / kEllipseSegments;
            points.push_back(c + Vector2{hw * std::cos(a), hh * std::sin(a)});
        }
        return points;
    case SpriteShape::RoundedRectangle: {
        // Capped so that opposite corner arcs cannot overlap: a radius of 15 in a 100 by 20
        // rectangle becomes 10, which makes both ends half circles. A radius of zero or less falls
        // through to the plain rectangle.
        float radius = std::min(sprite.cornerRadius, std::min(hw, hh));
        if (radius > 0) {
            // Bottom right, top right, top left, bottom left. The order must match the arcs below,
            // where corner k starts at (k - 1) quarter turns: k = 0 runs from -90 to 0 degrees, k
            // = 1 from 0 to 90. Another order would make the outline cross itself.
            const Vector2 centres[4] = {{c.x + hw - radius, c.y - hh + radius},
                                        {c.x + hw - radius, c.y + hh - radius},
                                        {c.x - hw + radius, c.y + hh - radius},
                                        {c.x - hw + radius, c.y - hh + radius}};
            for (int k = 0; k < 4; ++k) {
                for (int i = 0; i <= kCornerSegments; ++i) {
                    float a = Mathf::PI * 0.5f *
                              (static_cast<float>(k - 1) + static_cast<float>(i) / kCornerSegments);
                    points.push_back(centres[k] +
                                     Vector2{radius * std::cos(a), radius * std::sin(a)});
                }
            }
            return points;
        }
        [[fallthrough]];
    }
    case SpriteShape::Rectangle:
    case SpriteShape::Image:
        return {
            {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    }
    return points;
}

// Keeps the part of a convex polygon where Dot(p, normal) <= limit.
void ClipHalfPlane(std::vector<Vector2>& poly, Vector2 normal, float limit) {
    // Walks the edges and keeps the inside points plus the point where an edge crosses the limit.
    // An empty polygon skips the loop, so the modulo is not reached with a size of zero.
    std::vector<Vector2> kept;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // Distances to the limit, positive inside. For an edge from x = 8 to x = 12 with normal
        // (1, 0) and limit 10 they are 2 and -2, so the crossing lies at 8 + 4 * 2 / 4 = 10.
        float da = limit - Vector2::Dot(a, normal), db = limit - Vector2::Dot(b, normal);
        if (da >= 0) kept.push_back(a);
        // The divisor cannot be zero here, since one distance is negative and the other is not.
        // Pushing the crossing after a keeps the points in outline order.
        if ((da >= 0) != (db >= 0)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    poly.swap(kept);
}

// Covers a convex polygon of n points with n - 2 triangles that share its first point; a concave
// one would get triangles outside its outline. The test is written as i + 1 < size because size -
// 1 would wrap round for an empty polygon.
void Fan(const std::vector<Vector2>& poly, std::vector<Vector2>& triangles) {
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        triangles.push_back(poly[0]);
        triangles.push_back(poly[i]);
        triangles.push_back(poly[i + 1]);
    }
}

// Where the ray from `from` along `dir` leaves the convex outline.
Vector2 Exit(const std::vector<Vector2>& outline, Vector2 from, Vector2 dir) {
    // Stays zero when no edge is hit, and the result is then the starting point itself.
    float best = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i], e = outline[(i + 1) % outline.size()] - a;
        float denom = Cross(dir, e);
        if (std::fabs(denom) < 1e-9f) continue;
        // Solves from + dir * t = a + e * s. Crossing both sides with e removes s and gives t;
        // crossing with dir removes t and gives s, the place along the edge from 0 to 1.
        float t = Cross(a - from, e) / denom;
        float s = Cross(a - from, dir) / denom;
        // The slack on s keeps a ray aimed right at a corner from slipping between the two edges
        // through rounding. The farthest hit in front wins.
        if (t > best && s >= -1e-4f && s <= 1.0001f) best = t;
    }
    return from + dir * best;
}

// A pie of `amount` of a full turn over the outline, from `origin`, as triangles.
void RadialFill(const std::vector<Vector2>& outline, Vector2 centre, float amount, int origin,
                bool clockwise, std::vector<Vector2>& triangles) {
    const float turn = 2.0f * Mathf::PI;
    // Maps the origin to an angle: 0 gives -90 degrees (bottom), 1 gives 0 (right), 2 gives 90
    // (top) and 3 gives 180 (left).
    const float start = (static_cast<float>(origin % 4) - 1.0f) * 0.5f * Mathf::PI;
    const float sweep = amount * turn;
    const float sign = clockwise ? -1.0f : 1.0f;
    // Sample evenly and at every corner of the outline, so straight edges stay exact.
    std::vector<float> steps;
    // A quarter fill gets 16 slices; the lower bound of one keeps a very small amount from
    // dividing by zero below.
    int count = std::max(1, static_cast<int>(std::ceil(amount * kRadialSegments)));
    for (int i = 0; i <= count; ++i) steps.push_back(sweep * static_cast<float>(i) / count);
    for (Vector2 p : outline) {
        float a = std::atan2(p.y - centre.y, p.x - centre.x);
        // How far the fill must travel from its start to reach this corner. fmod keeps the sign of
        // its input, so a negative result is moved up by a turn. Clockwise from the bottom, a
        // corner at 45 degrees gives -135, then 225: a half fill (180) leaves it out, a
        // three-quarter fill (270) takes it in.
        float u = std::fmod((a - start) * sign, turn);
        if (u < 0) u += turn;
        if (u < sweep) steps.push_back(u);
    }
    // Corners were appended after the even samples, and the slices below need neighbouring angles
    // side by side.
    std::sort(steps.begin(), steps.end());
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // A corner may fall on an even sample; the slice between them would have no area.
        if (steps[i + 1] - steps[i] < 1e-6f) continue;
        float a0 = start + sign * steps[i], a1 = start + sign * steps[i + 1];
        triangles.push_back(centre);
        triangles.push_back(Exit(outline, centre, {std::cos(a0), std::sin(a0)}));
        triangles.push_back(Exit(outline, centre, {std::cos(a1), std::sin(a1)}));
    }
}

} // namespace

// --- Graphic ---

Canvas* Graphic::canvas() const {
    Canvas* c = GetComponentInParent<Canvas>();
    return c != nullptr ? c->rootCanvas() : nullptr;
}

// The groups' alpha scales the alpha channel alone. Both Draw methods give up when the result is
// zero or less.
Color Graphic::DrawColor(const CanvasDrawContext& context) const {
    Color c = color_ * canvasRenderer_.GetColor();
    c.a *= context.alpha;
    return c;
}

// --- Image ---

Rect Image::DrawnRect() const {
    Rect r = rectTransform()->rect();
    const Vector2 native = activeSprite().size;
    // Without a usable native size or rectangle there is no aspect to keep, and the divisions
    // below would be by zero.
    if (!preserveAspect_ || native.x <= 0 || native.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    const Vector2 pivot = rectTransform()->pivot();
    const float aspect = native.x / native.y;
    // The rectangle is wider than the sprite, so the width shrinks. With a 200 by 100 rectangle, a
    // square sprite and a centred pivot, x moves from -100 to -50 and the width becomes 100,
    // leaving the pivot at 0.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::Draw(const CanvasDrawContext& context) const {
    const Sprite& sprite = activeSprite();
    const Rect r = DrawnRect();
    // Must come before emit, which divides by the rectangle's width and height.
    if (r.width <= 0 || r.height <= 0) return;
    std::vector<Vector2> outline = Outline(sprite, r);
    if (outline.size() < 3) return; // a polygon not set up yet

    std::string image;
    Color fill = DrawColor(context);
    if (fill.a <= 0) return;
    if (sprite.shape == SpriteShape::Image) {
        if (!sprite.imagePath.empty()) {
            image = ResolveAssetPath(sprite.imagePath);
        } else {
            // Draw runs again and again, so the flag limits the warning to one per Image; it is
            // mutable because Draw is const.
            if (!warnedNoImage_)
                Debug::LogWarning("Image \"" + name() + "\" has the Image shape but no image");
            warnedNoImage_ = true;
            // Magenta makes the missing picture stand out, while the computed alpha is kept so
            // that fades still apply.
            fill = {1, 0, 1, fill.a};
        }
    }

    const Matrix4x4& m = transform()->localToWorldMatrix();
    std::vector<RenderVertex> vertices;
    // Texture coordinates come from a point's place in uvRect, so cutting the outline reveals less
    // of the picture instead of squeezing it. The vertical one is flipped: the bottom edge gets 1
    // and the top edge 0.
    auto emit = [&](const std::vector<Vector2>& triangles, const Rect& uvRect) {
        for (Vector2 p : triangles) {
            Vector2 uv{(p.x - uvRect.x) / uvRect.width, 1.0f - (p.y - uvRect.y) / uvRect.height};
            vertices.push_back({context.ToBackend(m.MultiplyPoint({p.x, p.y, 0})), fill, uv});
        }
    };

    if (type_ == Type::Tiled && sprite.size.x > 0) {
        // Capped, so a sprite of a hair's width cannot stall the frame.
        constexpr int kMaxTiles = 1024;
        // Copies start one sprite width apart: with a width of 30 in a 100 wide rectangle they
        // start at 0, 30, 60 and 90 from the left, and the last is cut to 10.
        for (int i = 0; i < kMaxTiles && r.xMin() + i * sprite.size.x < r.xMax(); ++i) {
            const Rect tile{r.xMin() + i * sprite.size.x, r.y, sprite.size.x, r.height};
            std::vector<Vector2> piece = Outline(sprite, tile);
            ClipHalfPlane(piece, {1, 0}, r.xMax());
            std::vector<Vector2> triangles;
            Fan(piece, triangles);
            // Mapped against the whole tile, so the cut copy shows the left part of the picture at
            // its normal scale. All copies gather in one list and go out in a single draw call.
            emit(triangles, tile);
        }
        if (!vertices.empty()) context.backend->DrawTriangles(vertices, image);
        return;
    }

    std::vector<Vector2> triangles;
    // A Tiled image whose sprite has no width also ends up here and is drawn whole.
    if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
        Fan(outline, triangles);
    } else if (fillAmount_ > 0) {
        // Any origin other than 1 fills from the low side, left or bottom; the radial fill reads
        // the origin itself.
        const bool fromHigh = fillOrigin_ == 1;
        switch (fillMethod_) {
        case FillMethod::Horizontal:
            // Negating normal and limit turns "at most" into "at least": a quarter fill from the
            // right of a rectangle spanning 0 to 200 keeps -x <= -150, that is x >= 150.
            if (fromHigh)
                ClipHalfPlane(outline, {-1, 0}, -(r.xMax() - fillAmount_ * r.width));
            else
                ClipHalfPlane(outline, {1, 0}, r.xMin() + fillAmount_ * r.width);
            Fan(outline, triangles);
            break;
        case FillMethod::Vertical:
            if (fromHigh)
                ClipHalfPlane(outline, {0, -1}, -(r.yMax() - fillAmount_ * r.height));
            else
                ClipHalfPlane(outline, {0, 1}, r.yMin() + fillAmount_ * r.height);
            Fan(outline, triangles);
            break;
        case FillMethod::Radial360:
            // The pie turns round the rectangle's centre, so a polygon sprite has to contain that
            // point for Exit to find the right edges.
            RadialFill(outline, r.center(), fillAmount_, fillOrigin_, fillClockwise_, triangles);
            break;
        }
    }
    // Reached with nothing to draw when the fill amount is 0.
    if (triangles.empty()) return;
    emit(triangles, r);
    context.backend->DrawTriangles(vertices, image);
}

// --- Text ---

Text::Text() { SetColor(Color::FromRgb(0x323232)); }

Text::Layout Text::LayOut(int size, float width) const {
    Layout out;
    out.fontSize = size;
    out.lineHeight = static_cast<float>(size);
    // No lines are produced for such a size, and Draw stops on that.
    if (size <= 0) return out;
    IRenderBackend& backend = Engine::Get().renderBackend();
    const float pixelSize = static_cast<float>(size);
    auto measure = [&](const std::string& s) { return backend.MeasureText(s, pixelSize).x; };
    auto push = [&](std::string line) {
        // Measured before the move below, which leaves the string's contents unspecified.
        out.widths.push_back(measure(line));
        out.lines.push_back(std::move(line));
    };

    size_t start = 0;
    // One pass per '\n'-separated paragraph. An empty paragraph still yields one empty line, so
    // "a\n" is two lines high, and an empty text has a preferred height of one line.
    while (true) {
        size_t end = text_.find('\n', start);
        std::string paragraph = text_.substr(start, end == std::string::npos ? end : end - start);
        if (width < 0) {
            push(paragraph);
        } else {
            // Greedy by words; a word longer than the width gets a line of its own.
            std::string line;
            size_t pos = 0;
            // The <= lets an empty paragraph, or the empty word after a trailing space, go through
            // the loop once more.
            while (pos <= paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                if (space == std::string::npos) space = paragraph.size();
                std::string word = paragraph.substr(pos, space - pos);
                std::string candidate = line.empty() ? word : line + " " + word;
                // If "one two" fits but "one two three" does not, "one two" is pushed and "three"
                // starts the next line. The empty-line test accepts a first word of any width, so
                // the loop cannot get stuck.
                if (line.empty() || measure(candidate) <= width) {
                    line = std::move(candidate);
                } else {
                    push(std::move(line));
                    line = std::move(word);
                }
                pos = space + 1;
            }
            // The last line is still pending when the words run out.
            push(std::move(line));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

const Text::Layout& Text::DrawnLayout(const Rect& rect) const {
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    // Must hold everything LayOut and the best fit read; a new setting that changes line breaks or
    // sizes has to join the key or stale lines get drawn. Alignment and colour stay out because
    // they are applied after layout. The default key has a null back end, so the first call cannot
    // match.
    CacheKey key{text_,     rect.width,  rect.height,
                 fontSize_, bestFitMin_, bestFitMax_,
                 wrap,      bestFit_,    &Engine::Get().renderBackend()};
    if (key == cacheKey_) return cache_;
    cacheKey_ = std::move(key);
    const float width = wrap ? rect.width : -1.0f;
    if (!bestFit_) {
        cache_ = LayOut(fontSize_, width);
        return cache_;
    }
    // Each size needs a fresh layout, as line breaks shift with it: up to 31 layouts for the
    // default range of 40 down to 10. If none fits, the one at the minimum size remains.
    for (int size = bestFitMax_; size >= bestFitMin_; --size) {
        cache_ = LayOut(size, width);
        bool fits = static_cast<float>(cache_.lines.size()) * cache_.lineHeight <= rect.height;
        // Wrapping alone does not guarantee the width, since an overlong word gets its own line;
        // this check makes the size shrink further for it.
        for (float w : cache_.widths) fits = fits && w <= rect.width;
        if (fits) break;
    }
    return cache_;
}

float Text::preferredWidth() const {
    // Calls LayOut directly, past the cache and the best fit, so it measures anew on each call.
    Layout l = LayOut(fontSize_, -1.0f);
    float widest = 0;
    for (float w : l.widths) widest = std::max(widest, w);
    return widest;
}

float Text::preferredHeight() const {
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    Layout l = LayOut(fontSize_, wrap ? rectTransform()->rect().width : -1.0f);
    return static_cast<float>(l.lines.size()) * l.lineHeight;
}

Rect Text::DrawnRect() const {
    const Rect r = rectTransform()->rect();
    if (text_.empty()) return {r.center().x, r.center().y, 0, 0};
    const Layout& layout = DrawnLayout(r);
    float widest = 0;
    for (float w : layout.widths) widest = std::max(widest, w);
    const float total = static_cast<float>(layout.lines.size()) * layout.lineHeight;
    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, which gives
    // column 2 (right) and row 1 (middle).
    const int index = static_cast<int>(alignment_);
    const int column = index % 3, row = index / 3;
    const float left = column == 0   ? r.xMin()
                       : column == 1 ? r.center().x - widest * 0.5f
                                     : r.xMax() - widest;
    // Must place the block as Draw does. Text too tall for the rectangle spills downward when
    // aligned to the top, upward when aligned to the bottom and both ways in the middle.
    const float top = row == 0   ? r.yMax()
                      : row == 1 ? r.center().y + total * 0.5f
                                 : r.yMin() + total;
    return {left, top - total, widest, total};
}

void Text::Draw(const CanvasDrawContext& context) const {
    if (text_.empty()) return;
    const Color color = DrawColor(context);
    if (color.a <= 0) return;
    const Rect r = rectTransform()->rect();
    const Layout& layout = DrawnLayout(r);
    if (layout.fontSize <= 0 || layout.lines.empty()) return;

    // The element's scale and turn as the back end sees them.
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Maps the local origin and one unit along each axis, so that scale and rotation can be read
    // off the differences whatever the canvas or parents add.
    const Vector2 origin = context.ToBackend(m.MultiplyPoint({0, 0, 0}));
    const Vector2 across = context.ToBackend(m.MultiplyPoint({1, 0, 0})) - origin;
    const Vector2 up = context.ToBackend(m.MultiplyPoint({0, 1, 0})) - origin;
    // The text's size follows the vertical scale: font size 14 in an element scaled by 2 on an
    // overlay gives 28 pixels.
    const float pixelSize = static_cast<float>(layout.fontSize) * up.magnitude();
    if (pixelSize < 1.0f) return; // too small to read
    // Back-end y points down, hence the minus: a quarter turn counter-clockwise on an overlay maps
    // across to (0, -1), which gives +90 degrees.
    const float degrees = std::atan2(-across.y, across.x) * Mathf::Rad2Deg;

    const int index = static_cast<int>(alignment_);
    const int column = index % 3, row = index / 3;
    const float total = static_cast<float>(layout.lines.size()) * layout.lineHeight;
    const float top = row == 0   ? r.yMax()
                      : row == 1 ? r.center().y + total * 0.5f
                                 : r.yMin() + total;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // An empty line draws nothing but keeps its height, because y below is computed from the
        // index.
        if (layout.lines[i].empty()) continue;
        const float w = layout.widths[i];
        // The point handed over is the middle of the line, so the alignment offsets it by half of
        // this line's own width.
        const float x = column == 0   ? r.xMin() + w * 0.5f
                        : column == 1 ? r.center().x
                                      : r.xMax() - w * 0.5f;
        // With the top at 50 and a line height of 14, the first two lines are centred at 43 and
        // 29.
        const float y = top - layout.lineHeight * (static_cast<float>(i) + 0.5f);
        context.backend->DrawText(layout.lines[i], context.ToBackend(m.MultiplyPoint({x, y, 0})),
                                  pixelSize, color, degrees);
    }
}

} // namespace engine
