#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIRectTransform.h"

// Sizes its UI rectangle to a target rectangle's size plus an offset; during play it writes
// only when the target's size changed (or once when forced).
class ResizeByTarget : public engine::Component {
public:
    engine::Ref<engine::RectTransform> target;
    engine::Vector2 sizeOffset = engine::Vector2::zero();
    bool forceUpdate = true;

protected:
    void LateUpdate() override;

private:
    void Resize(engine::Vector2 targetSize);

    engine::Vector2 lastSize_ = engine::Vector2::zero();
    engine::Ref<engine::RectTransform> rectTransform_;
};
