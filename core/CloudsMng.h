#pragma once

#include <vector>

#include "core/Area3D.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

// Keeps the decorative clouds below it inside a box that follows a reference point: a cloud
// that leaves the box on one side comes back on the other.
class CloudsMng : public engine::Component {
public:
    engine::Ref<engine::Transform> AreaReference;
    Area3D Area;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::Transform>> clouds_;
};
