#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

// Raises some parts of the genie (its body and its bubble's anchor) by `lift` and lowers them
// back, at a steady pace over `time` seconds. The genie's scene data raises them in the main
// menu, where the middle jar of the shelf stands where the genie floats: the genie then rises
// behind the row of jars instead of hiding one.
class GenieLift : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> parts;
    engine::Vector3 lift;
    float time = 1;

    void Raise() { target_ = 1; }
    void Lower() { target_ = 0; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::Vector3> rest_;
    float share_ = 0;
    float target_ = 0;
};
