#pragma once

#include <cstdint>

#include "engine/Component.h"

// Pins its object to an edge or the centre of the camera's view.
class ViewportAnchor : public engine::Component {
public:
    enum class HorizontalAnchor : int32_t { none = 0, left = 1, center = 2, right = 3 };
    enum class VerticalAnchor : int32_t { none = 0, bottom = 1, middle = 2, top = 3 };

    HorizontalAnchor horizontalAnchor = HorizontalAnchor::none;
    VerticalAnchor verticalAnchor = VerticalAnchor::none;
    float horizontalOffset = 0;
    float verticalOffset = 0;

protected:
    void LateUpdate() override;
};
