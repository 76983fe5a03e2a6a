#pragma once

#include "engine/Component.h"

namespace engine {

// Lines up the active children of its object along one axis, evenly spaced and centred on the
// object, in child order. It lays out only when asked (Rebuild), as a layout pass would after a
// change.
class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Axis axis = Axis::Horizontal;
    // Distance between the centres of neighbouring children, in local units.
    float spacing = 1;

    void Rebuild();

protected:
    void Start() override { Rebuild(); }
};

} // namespace engine
