#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class Renderer;
} // namespace engine

// Forces one colour on every renderer of its object each frame, after the regular updates (the
// colour theme fades `color`). Call Rebuild after changing the children.
class ColorOverride final : public engine::Component {
public:
    engine::Color color = engine::Color::white();
    std::vector<engine::Ref<engine::Renderer>> rends;

    void Rebuild();
    bool IsVisible(const engine::Camera* camera) const;

protected:
    void Start() override;
    void LateUpdate() override;
};
