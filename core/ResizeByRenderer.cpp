/*
 * Compares the bounds of two renderers late in each frame and rewrites the local scale on the
 * chosen axes. The measured size already contains the current scale, so FitScale divides it out to
 * keep the result from feeding on itself.
 */
#include "core/ResizeByRenderer.h"

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace {

// The scale that makes `ownSize` (drawn at `ownScale`) span `targetSize` plus the offset.
float FitScale(float offset, float targetSize, float ownSize, float ownScale) {
    // The offset is added to the scale: target 6, own size 4 at scale 2 and offset 0.5 give 6 / (4
    // / 2) + 0.5 = 3.5.
    const float scale = engine::Mathf::Clamp(offset + targetSize / (ownSize / ownScale), 1.0f,
                                             std::numeric_limits<float>::max());
    // Two zero sizes divide to NaN, which must not reach the transform.
    return std::isnan(scale) ? 1.0f : scale;
}

} // namespace

void ResizeByRenderer::LateUpdate() {
    if (!myRenderer_) myRenderer_ = GetComponent<engine::Renderer>();
    if (!targetRenderer || !myRenderer_) return;
    if (!targetRenderer->enabled() || !myRenderer_->enabled()) return;

    const engine::Vector3 targetSize = targetRenderer->bounds().size();
    const engine::Vector3 ownSize = myRenderer_->bounds().size();
    engine::Vector3 scale = transform()->localScale();
    if (adjustHorizontal) scale.x = FitScale(horizontalOffset, targetSize.x, ownSize.x, scale.x);
    if (adjustVertical) scale.y = FitScale(verticalOffset, targetSize.y, ownSize.y, scale.y);
    transform()->SetLocalScale(scale);
}
