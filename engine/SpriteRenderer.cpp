#include "engine/SpriteRenderer.h"

#include <algorithm>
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
    const float hw = size_.x * 0.5f;
    const float hh = size_.y * 0.5f;
    std::vector<Vector2> points;
    switch (shape_) {
    case SpriteShape::Polygon:
        return polygon_;
    case SpriteShape::Ellipse:
        for (int i = 0; i < kEllipseSegments; ++i) {
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / kEllipseSegments;
            points.push_back({hw * std::cos(a), hh * std::sin(a)});
        }
        return points;
    case SpriteShape::RoundedRectangle: {
        float r = std::min(cornerRadius_, std::min(std::fabs(hw), std::fabs(hh)));
        if (r > 0) {
            // Quarter arcs around each corner's centre, counter-clockwise from the bottom right.
            const Vector2 centres[4] = {
                {hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
            for (int c = 0; c < 4; ++c) {
                for (int i = 0; i <= kCornerSegments; ++i) {
                    float a = Mathf::PI * 0.5f *
                              (static_cast<float>(c - 1) + static_cast<float>(i) / kCornerSegments);
                    points.push_back(centres[c] + Vector2{r * std::cos(a), r * std::sin(a)});
                }
            }
            return points;
        }
        [[fallthrough]];
    }
    case SpriteShape::Rectangle:
    case SpriteShape::Image:
        return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    }
    return points;
}

Bounds SpriteRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    std::vector<Vector2> outline = Outline();
    if (outline.empty()) return {transform()->position(), Vector3::zero()};
    Vector3 first = m.MultiplyPoint(Flip(outline[0]));
    Vector3 lo = first, hi = first;
    for (Vector2 p : outline) {
        Vector3 w = m.MultiplyPoint(Flip(p));
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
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
