#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Keeps a piece of a character drawn with the character's main sprite: each frame, before the
// frame is drawn, the renderer on its object takes the sorting layer and order of the nearest
// renderer above it, so whatever reorders that one (slots, clouds, the tower's draw order) moves
// the whole character. Pieces at the same order draw front to back by their depth.
class SortWithParent : public engine::Component {
protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Renderer> own_;
    engine::Ref<engine::Renderer> parent_;
    // Both renderers' sorting stamps after the last copy (none before the first): while neither
    // moved, a copy would write what is already there.
    uint64_t ownStamp_ = UINT64_MAX;
    uint64_t parentStamp_ = UINT64_MAX;
};
