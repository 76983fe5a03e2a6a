#include "engine/TextRenderer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
// Texts are measured at this pixel size for their bounds and scaled to world units.
constexpr float kMeasureSize = 100.0f;
} // namespace

float TextRenderer::CenterOffset(float width) const {
    switch (alignment_) {
    case TextAlignment::Left:
        return width * 0.5f;
    case TextAlignment::Right:
        return -width * 0.5f;
    case TextAlignment::Center:
        break;
    }
    return 0.0f;
}

Bounds TextRenderer::bounds() const {
    Transform* t = transform();
    if (text_.empty()) return {t->position(), Vector3::zero()};
    Vector3 scale = t->lossyScale();
    float height = characterSize_ * std::fabs(scale.y);
    Vector2 measured = Engine::Get().renderBackend().MeasureText(text_, kMeasureSize);
    Vector2 half = measured * (height / kMeasureSize * 0.5f);
    Vector3 center = t->position() + t->right() * CenterOffset(half.x * 2.0f);
    // Box of the rotated text rectangle.
    Vector3 rx = t->right() * half.x;
    Vector3 uy = t->up() * half.y;
    Vector3 extents{std::fabs(rx.x) + std::fabs(uy.x), std::fabs(rx.y) + std::fabs(uy.y),
                    std::fabs(rx.z) + std::fabs(uy.z)};
    return {center, extents};
}

void TextRenderer::Draw(const CameraView& view, IRenderBackend& backend) const {
    if (text_.empty()) return;
    Transform* t = transform();
    float pixelSize = characterSize_ * std::fabs(t->lossyScale().y) * view.pixelsPerUnit();
    if (pixelSize < 1.0f) return; // too small to read

    // The line's direction as the camera sees it, counter-clockwise from the screen's x.
    Vector3 dir = Quaternion::Inverse(view.rotation) * t->right();
    float radians = std::atan2(dir.y, dir.x);
    float offset = CenterOffset(backend.MeasureText(text_, pixelSize).x);
    // Back-end pixels run down, so the screen's counter-clockwise turn flips y.
    Vector2 center = view.WorldToBackendPoint(t->position()) +
                     Vector2{std::cos(radians), -std::sin(radians)} * offset;
    backend.DrawText(text_, center, pixelSize, color_, radians * Mathf::Rad2Deg);
}

} // namespace engine
