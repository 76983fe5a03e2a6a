#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIRectTransform.h"

// Keeps its UI rectangle's size delta equal to another's, writing only when it changes.
class CopyRectTransformSize : public engine::Component {
public:
    engine::Ref<engine::RectTransform> origin;

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> rt_;
    engine::Vector2 lastSize_ = engine::Vector2::zero();
};
