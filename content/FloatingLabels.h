#pragma once

#include "engine/Math.h"

namespace engine {
class GameObject;
}

// A floating label of the interface: a text on a box that rises from where it is made, fades out
// and goes back to the pool. Its owner sets the text and both colours through its UIText.
struct FloatingLabelLook {
    engine::Vector2 size;
    int fontSize = 24;
    // Anchored position of the label, and how far its body rises from there.
    engine::Vector2 start{};
    float rise = 40;
    // Seconds from its appearance until it is gone.
    float lifetime = 1;
};

void BuildFloatingLabel(engine::GameObject& root, const FloatingLabelLook& look);
