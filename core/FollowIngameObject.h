#pragma once

#include <cstdint>
#include <optional>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Canvas;
}

// Keeps a UI element over a world object (tags, labels). Idle and disabled until Setup gives
// it a target; it disables itself again when the target is gone.
class FollowIngameObject : public engine::Component {
public:
    engine::Vector3 ingameOffset = engine::Vector3::zero();
    engine::Vector2 uiOffset = engine::Vector2::zero();

    // An omitted offset keeps its earlier value.
    void Setup(engine::Transform* newTarget, std::optional<engine::Vector3> newIngameOffset = {},
               std::optional<engine::Vector2> newUiOffset = {});
    engine::Transform* target() const { return target_.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Place();
    engine::Canvas* CanvasAbove();

    // What the last placing read, and the local position it wrote.
    struct Placed {
        uint64_t viewVersion = 0;
        engine::Rect pixels;
        uint64_t targetStamp = 0;
        uint64_t parentStamp = 0;
        engine::Vector3 ingameOffset;
        engine::Vector2 uiOffset;
        engine::Vector3 local;

        bool SameAs(const Placed& other) const;
    };

    engine::Ref<engine::Transform> target_;
    std::optional<Placed> placed_;
    // The canvas above, kept while the hierarchy stays as it was when it was looked up.
    engine::Ref<engine::Canvas> canvas_;
    uint64_t canvasVersion_ = 0;
};
