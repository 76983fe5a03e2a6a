/*
 * Polls the other rectangle's size delta each frame and copies it once it differs from the last
 * copied size by 1e-5 or more.
 */
#include "core/CopyRectTransformSize.h"

namespace {
constexpr float CHANGED_SQR_SIZE = 1e-10f;
}

void CopyRectTransformSize::OnEnable() { rt_ = engine::RectTransform::Require(gameObject()); }

void CopyRectTransformSize::Update() {
    if (!origin || !rt_) return;
    const engine::Vector2 size = origin->sizeDelta();
    if ((size - lastSize_).sqrMagnitude() < CHANGED_SQR_SIZE) return;
    lastSize_ = size;
    rt_->SetSizeDelta(size);
}
