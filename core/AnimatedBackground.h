#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Material;
class Transform;
} // namespace engine

class GameState;

// A background that stays with the camera and scrolls its texture: sideways all the time, and
// with the camera's climb, faster while building.
class AnimatedBackground : public engine::Component {
public:
    float lateralSpeed = 1;
    float verticalSpeedWhenBuilding = 2;

    float verticalSpeed() const { return verticalSpeed_; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);

    engine::Ref<engine::Transform> camera_;
    float lastY_ = 0;
    std::shared_ptr<engine::Material> material_;
    float verticalSpeed_ = 1;
    bool subscribed_ = false;
};
