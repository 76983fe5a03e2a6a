#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

constexpr int kEllipseSegments = 32;
constexpr int kCornerSegments = 8;

std::vector<std::string>& LayerOrder() {
    static std::vector<std::string> names{"Default"};
    return names;
}

std::set<std::string, std::less<>>& WarnedLayers() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

// The enabled renderers in the order they were enabled. One that leaves leaves a hole, closed up
// later for many at once: crowds that come and go would otherwise shift the list each time.
struct RendererList {
    std::vector<Renderer*> items;
    size_t holes = 0;
};

RendererList& RendererRegistry() {
    static RendererList renderers;
    return renderers;
}

// Cosines and sines of the outlines' fixed angles, worked out once: the values std::cos and
// std::sin give for them, without dozens of each for every ellipse every frame.
template <int N>
struct Turns {
    float cos[N];
    float sin[N];
};

// The angle as the library sees it at run time: the compiler would otherwise work the sines out
// itself, exactly rounded, and a last bit may differ from the library's.
float Runtime(float angle) {
    volatile float opaque = angle;
    return opaque;
}

const Turns<kEllipseSegments>& EllipseTurns() {
    static const Turns<kEllipseSegments> turns = [] {
        Turns<kEllipseSegments> t{};
        for (int i = 0; i < kEllipseSegments; ++i) {
            const float a = Runtime(2.0f * Mathf::PI * static_cast<float>(i) / kEllipseSegments);
            t.cos[i] = std::cos(a);
            t.sin[i] = std::sin(a);
        }
        return t;
    }();
    return turns;
}

// The four corners' quarter arcs, counter-clockwise from the bottom right, one after another.
constexpr int kCornerTurns = 4 * (kCornerSegments + 1);

const Turns<kCornerTurns>& CornerTurns() {
    static const Turns<kCornerTurns> turns = [] {
        Turns<kCornerTurns> t{};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i <= kCornerSegments; ++i) {
                const float a =
                    Runtime(Mathf::PI * 0.5f *
                            (static_cast<float>(c - 1) + static_cast<float>(i) / kCornerSegments));
                t.cos[c * (kCornerSegments + 1) + i] = std::cos(a);
                t.sin[c * (kCornerSegments + 1) + i] = std::sin(a);
            }
        }
        return t;
    }();
    return turns;
}

// The sprite's convex outline in local units before flips, in order around the shape, point by
// point without building a list.
template <class F>
void ForEachOutlinePoint(const SpriteRenderer& r, F&& f) {
    const Vector2 size = r.size();
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    switch (r.shape()) {
    case SpriteShape::Polygon:
        for (Vector2 p : r.polygon()) f(p);
        return;
    case SpriteShape::Ellipse: {
        const auto& t = EllipseTurns();
        for (int i = 0; i < kEllipseSegments; ++i) f(Vector2{hw * t.cos[i], hh * t.sin[i]});
        return;
    }
    case SpriteShape::RoundedRectangle: {
        float radius = std::min(r.cornerRadius(), std::min(std::fabs(hw), std::fabs(hh)));
        if (radius > 0) {
            const Vector2 centres[4] = {{hw - radius, -hh + radius},
                                        {hw - radius, hh - radius},
                                        {-hw + radius, hh - radius},
                                        {-hw + radius, -hh + radius}};
            const auto& t = CornerTurns();
            for (int c = 0; c < 4; ++c) {
                for (int i = 0; i <= kCornerSegments; ++i) {
                    const int k = c * (kCornerSegments + 1) + i;
                    f(centres[c] + Vector2{radius * t.cos[k], radius * t.sin[k]});
                }
            }
            return;
        }
        [[fallthrough]];
    }
    case SpriteShape::Rectangle:
    case SpriteShape::Image:
        f(Vector2{-hw, -hh});
        f(Vector2{hw, -hh});
        f(Vector2{hw, hh});
        f(Vector2{-hw, hh});
        return;
    }
}

// The ellipse's outline points that can hold the least and the greatest world coordinate under
// `m`, as bits by index (point 0 always among them), or 0 when only the whole outline can tell.
// A row of the matrix maps point i to A cos(a_i) + B sin(a_i) + t, greatest at atan2(B, A) and
// least half a turn on; the two points either side of that angle are the only ones that can hold
// it, since the next ones out lie lower by a hundredth of the ellipse's reach, far beyond
// rounding. The translation is added last, and adding one value to each keeps their order.
uint32_t EllipseExtremePoints(const Matrix4x4& m, float hw, float hh) {
    constexpr float kSegment = 2.0f * Mathf::PI / kEllipseSegments;
    // Far from underflow and overflow, every product keeps its relative rounding.
    const auto moderate = [](float v) {
        const float a = std::fabs(v);
        return a == 0 || (a >= 1e-10f && a <= 1e10f);
    };
    if (!moderate(hw) || !moderate(hh)) return 0;
    uint32_t points = 1;
    for (int row = 0; row < 3; ++row) {
        if (!moderate(m.at(row, 0)) || !moderate(m.at(row, 1)) ||
            !(std::fabs(m.at(row, 2)) <= 1e30f) || !(std::fabs(m.at(row, 3)) <= 1e30f))
            return 0;
        const double a = static_cast<double>(m.at(row, 0)) * hw;
        const double b = static_cast<double>(m.at(row, 1)) * hh;
        // Every point maps to the same value (a flat sprite's depth): the first point holds it.
        if (a == 0 && b == 0) continue;
        // The angle need only be within a few degrees: the points either side are checked.
        const float turn = std::atan2(static_cast<float>(b), static_cast<float>(a));
        const int below = static_cast<int>(std::floor(turn / kSegment));
        for (int i :
             {below, below + 1, below + kEllipseSegments / 2, below + kEllipseSegments / 2 + 1})
            points |= 1u << ((i % kEllipseSegments + kEllipseSegments) % kEllipseSegments);
    }
    return points;
}

std::string ResolveAssetPath(const std::string& path) {
    const std::string& root = Application::streamingAssetsPath();
    if (path.starts_with('/') || root.empty()) return path;
    return root + "/" + path;
}

} // namespace

// --- SortingLayers ---

void SortingLayers::SetOrder(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    LayerOrder() = std::move(names);
    WarnedLayers().clear();
}

const std::vector<std::string>& SortingLayers::order() { return LayerOrder(); }

int SortingLayers::IndexOf(std::string_view name) {
    const auto& names = LayerOrder();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int>(it - names.begin());
    if (WarnedLayers().emplace(name).second)
        Debug::LogWarning("Unknown sorting layer \"" + std::string(name) +
                          "\"; drawing it with \"Default\"");
    return IndexOf("Default");
}

// --- Renderer ---

void Renderer::CloseRegistryHoles() {
    RendererList& list = RendererRegistry();
    size_t out = 0;
    for (Renderer* r : list.items) {
        if (r == nullptr) continue;
        r->registrySlot_ = static_cast<int32_t>(out);
        list.items[out++] = r;
    }
    list.items.resize(out);
    list.holes = 0;
}

const std::vector<Renderer*>& Renderer::allRenderers() {
    if (RendererRegistry().holes > 0) CloseRegistryHoles();
    return RendererRegistry().items;
}

void Renderer::OnEnable() {
    RendererList& list = RendererRegistry();
    registrySlot_ = static_cast<int32_t>(list.items.size());
    list.items.push_back(this);
}

void Renderer::OnDisable() {
    RendererList& list = RendererRegistry();
    if (registrySlot_ < 0) return;
    list.items[static_cast<size_t>(registrySlot_)] = nullptr;
    registrySlot_ = -1;
    if (++list.holes * 2 > list.items.size()) CloseRegistryHoles();
}

// --- SpriteRenderer ---

std::vector<Vector2> SpriteRenderer::Outline() const {
    std::vector<Vector2> points;
    ForEachOutlinePoint(*this, [&points](Vector2 p) { points.push_back(p); });
    return points;
}

Bounds SpriteRenderer::bounds() const {
    // Straight from the outline's points: visibility tests ask every frame for every sprite.
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // An ellipse's extremes lie at known angles: a handful of its points give the same box.
    if (shape_ == SpriteShape::Ellipse) {
        const float hw = size_.x * 0.5f;
        const float hh = size_.y * 0.5f;
        // A point's place is its turned and scaled offset plus the translation, added last, and
        // adding one number to each keeps their order: the box is the offsets' box moved, to the
        // bit. So the offsets' box is kept while the turn, scale, size and flips stand.
        const std::array<float, 11> key = {m.at(0, 0), m.at(0, 1), m.at(0, 2), m.at(1, 0),
                                           m.at(1, 1), m.at(1, 2), m.at(2, 0), m.at(2, 1),
                                           m.at(2, 2), hw,         hh};
        const Vector3 move{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        // Past this the extreme points are not trusted (see EllipseExtremePoints).
        const bool near =
            std::fabs(move.x) <= 1e30f && std::fabs(move.y) <= 1e30f && std::fabs(move.z) <= 1e30f;
        EllipseBox& kept = ellipseBox_;
        if (near && kept.valid && kept.flipX == flipX_ && kept.flipY == flipY_ &&
            std::memcmp(kept.key.data(), key.data(), sizeof key) == 0)
            return Bounds::FromMinMax(kept.lo + move, kept.hi + move);
        uint32_t points = EllipseExtremePoints(m, flipX_ ? -hw : hw, flipY_ ? -hh : hh);
        if (points != 0) {
            // In the outline's order, so a tie keeps the point the whole walk would keep.
            const auto& t = EllipseTurns();
            const Vector3 first = m.MultiplyVector(Flip(Vector2{hw * t.cos[0], hh * t.sin[0]}));
            Vector3 lo = first;
            Vector3 hi = first;
            for (points &= points - 1; points != 0; points &= points - 1) {
                const int i = std::countr_zero(points);
                const Vector3 w = m.MultiplyVector(Flip(Vector2{hw * t.cos[i], hh * t.sin[i]}));
                lo = Vector3::Min(lo, w);
                hi = Vector3::Max(hi, w);
            }
            kept = {key, lo, hi, flipX_, flipY_, true};
            return Bounds::FromMinMax(lo + move, hi + move);
        }
    }
    bool any = false;
    Vector3 lo, hi;
    ForEachOutlinePoint(*this, [&](Vector2 p) {
        Vector3 w = m.MultiplyPoint(Flip(p));
        if (!any) {
            lo = hi = w;
            any = true;
        }
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    });
    if (!any) return {transform()->position(), Vector3::zero()};
    return Bounds::FromMinMax(lo, hi);
}

void SpriteRenderer::SetSprite(const WorldSprite& sprite) {
    shape_ = sprite.shape;
    size_ = sprite.size;
    color_ = sprite.color;
    cornerRadius_ = sprite.cornerRadius;
    polygon_ = sprite.polygon;
    imagePath_ = sprite.imagePath;
    warnedNoImage_ = false;
}

Material& SpriteRenderer::material() {
    if (!ownsMaterial_ || sharedMaterial_ == nullptr) {
        sharedMaterial_ = sharedMaterial_ != nullptr ? sharedMaterial_->Clone()
                                                     : std::make_shared<Material>(name());
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

void SpriteRenderer::Draw(const CameraView& view, IRenderBackend& backend) const {
    std::vector<Vector2> outline = Outline();
    if (outline.size() < 3) return; // a polygon not set up yet

    std::string image;
    Color fill = color_;
    if (shape_ == SpriteShape::Image) {
        if (!imagePath_.empty()) {
            image = ResolveAssetPath(imagePath_);
        } else {
            if (!warnedNoImage_)
                Debug::LogWarning("Sprite \"" + name() + "\" has the Image shape but no image");
            warnedNoImage_ = true;
            fill = {1, 0, 1, 1};
        }
    }
    if (sharedMaterial_ != nullptr) fill = sharedMaterial_->Shade(fill);
    Vector2 uvOffset =
        sharedMaterial_ != nullptr ? sharedMaterial_->mainTextureOffset() : Vector2{};
    Vector2 uvScale =
        sharedMaterial_ != nullptr ? sharedMaterial_->mainTextureScale() : Vector2::one();

    const Matrix4x4& m = transform()->localToWorldMatrix();
    std::vector<RenderVertex> corners;
    corners.reserve(outline.size());
    for (Vector2 p : outline) {
        // Texture coordinates follow the unflipped point, so a flip mirrors the image.
        Vector2 uv{size_.x != 0 ? p.x / size_.x + 0.5f : 0.5f,
                   size_.y != 0 ? 0.5f - p.y / size_.y : 0.5f};
        uv = {uv.x * uvScale.x + uvOffset.x, uv.y * uvScale.y - uvOffset.y};
        corners.push_back({view.WorldToBackendPoint(m.MultiplyPoint(Flip(p))), fill, uv});
    }

    // The outline is convex, so a fan from its first point covers it.
    std::vector<RenderVertex> triangles;
    triangles.reserve((corners.size() - 2) * 3);
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        triangles.push_back(corners[0]);
        triangles.push_back(corners[i]);
        triangles.push_back(corners[i + 1]);
    }
    backend.DrawTriangles(triangles, image);
}

} // namespace engine
