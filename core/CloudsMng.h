#pragma once

#include <cstdint>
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
    // The box a pass checked the clouds against.
    struct Box {
        float right = 0, left = 0, top = 0, bottom = 0, width = 0, height = 0;
        bool SameAs(const Box& other) const;
    };

    // Whether every cloud still alive lies below this transform, looked at again when the
    // hierarchy changed and something below moved.
    bool AllCloudsBelow();

    std::vector<engine::Ref<engine::Transform>> clouds_;
    // Each cloud's world stamp when it was last checked; 0 before its first check.
    std::vector<uint64_t> checked_;
    Box box_;
    // This transform's world and subtree stamps at the last pass.
    uint64_t ownStamp_ = 0;
    uint64_t belowStamp_ = 0;
    bool allBelow_ = true;
    uint64_t hierarchyVersion_ = 0;
};
