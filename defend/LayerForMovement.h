#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Draws the object on one sorting layer while it moves right and on another otherwise.
class LayerForMovement : public engine::Component {
public:
    std::string leftLayer;
    std::string rightLayer;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers_;
    engine::Vector3 lastPosition_;
};
