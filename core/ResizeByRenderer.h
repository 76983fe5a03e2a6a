#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Scales its object so that its own renderer spans another renderer (plus an offset) on the
// chosen axes; never shrinks an adjusted axis below scale 1.
class ResizeByRenderer : public engine::Component {
public:
    engine::Ref<engine::Renderer> targetRenderer;
    bool adjustHorizontal = false;
    float horizontalOffset = 0;
    bool adjustVertical = false;
    float verticalOffset = 0;

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Renderer> myRenderer_;
};
