#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"

namespace engine {
class SpriteRenderer;
}

// Steps through its sprites, one per press of the primary pointer.
class ChangeSprite final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::vector<engine::Sprite> Sprites;
    int index = 0;

protected:
    void Start() override;
    void Update() override;
};
