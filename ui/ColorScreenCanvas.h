#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Graphic;
class Template;
} // namespace engine

// Recolours its graphic while a given screen is the current one.
class ColorScreenCanvas final : public engine::Component {
public:
    const engine::Template* screenCanvasPrefab = nullptr;
    engine::Color inScreenColor{1, 0, 1, 1};
    engine::Color defaultColor = engine::Color::white();
    bool screenColorApplied = false;
    engine::Ref<engine::Graphic> graphic;

protected:
    void Awake() override;
    void Update() override;
};
