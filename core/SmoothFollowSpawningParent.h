#pragma once

#include <string>

#include "engine/Component.h"

// Gives its object's spawner a parent that trails the spawner smoothly, so what it spawns
// follows it softly.
class SmoothFollowSpawningParent : public engine::Component {
public:
    std::string parentName;
    float speed = 1;

protected:
    void Start() override;
};
