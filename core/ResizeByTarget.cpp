/*
 * Copies a target rectangle's size late in the frame. Outside play it writes on each call; during
 * play lastSize_ holds the size last applied and filters out repeats.
 */
#include "core/ResizeByTarget.h"

#include "engine/Application.h"

namespace {
// Compared with a squared length, so it stands for a change of 0.00001 units.
constexpr float CHANGED_SQR_SIZE = 1e-10f;
}

void ResizeByTarget::LateUpdate() {
    if (!target) return;
    const engine::Rect rect = target->rect();
    const engine::Vector2 size{rect.width, rect.height};
    if (!engine::Application::isPlaying()) {
        Resize(size);
        return;
    }
    // A new sizeOffset alone doesn't pass this test; set forceUpdate to apply it.
    if (!forceUpdate && (size - lastSize_).sqrMagnitude() < CHANGED_SQR_SIZE) return;
    forceUpdate = false;
    Resize(size);
    lastSize_ = size;
}

void ResizeByTarget::Resize(engine::Vector2 targetSize) {
    if (!rectTransform_) rectTransform_ = engine::RectTransform::Require(gameObject());
    rectTransform_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                              targetSize.x + sizeOffset.x);
    rectTransform_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                              targetSize.y + sizeOffset.y);
}
