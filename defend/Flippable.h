#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Turns every sprite of a character left or right.
class Flippable : public engine::Component {
public:
    enum class FlipDirection : int32_t { Left = -1, Right = 1 };

    // Applies the facing again at the end of every frame, after the animation has written the
    // renderers' positions, so they end up mirrored exactly once per frame.
    bool overrideAnimation = false;
    float currentDir = 0;

    // 0 is ignored. Each renderer's local x is multiplied by the facing (so -1 mirrors its offset
    // every time and +1 leaves it), and it is flipped when facing left.
    void SetDirection(float dir);
    void SetDirection(FlipDirection dir) {
        SetDirection(dir == FlipDirection::Left ? -1.0f : 1.0f);
    }

protected:
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers_;
    bool found_ = false;
};
