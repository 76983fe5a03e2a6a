#pragma once

#include <cstdint>

#include "engine/Component.h"

// The tower the player grows, floor by floor.
class Tower : public engine::Component {
public:
    // Floors built.
    int32_t Height() const { return height_; }
    // Floors built in this game.
    int32_t PartialHeight() const { return height_ - initialHeight_; }

private:
    int32_t height_ = 0;
    int32_t initialHeight_ = 0;
};
