#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SpriteRenderer;
} // namespace engine

class TextLayer;

// The badge over an avatar the player has not placed yet.
class NewTag : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<TextLayer> textLayer;
    // Badges off the front layer take rising orders, so each draws over the one before.
    static inline int order = 500;

    void ChangeRenderer(const std::string& sortingLayerName);
};
