#pragma once

#include <string>
#include <vector>

#include "engine/AnimationCurve.h"

namespace engine {
class Template;
}

// A level's birds as curves: births per second of each template over the level's progress.
struct TowerLevel {
    struct TemplateFrecuency {
        const engine::Template* Template = nullptr;
        engine::AnimationCurve Frecuency;
    };

    std::string LevelName = "name";
    std::vector<TemplateFrecuency> Enemies;
};
