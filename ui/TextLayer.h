#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Renderer;
}

// Puts a text drawn in the world on a sorting layer, just over the order it is given.
class TextLayer final : public engine::Component {
public:
    std::string layerToPushTo = "Default";
    int orderInLayer = 0;
    engine::Ref<engine::Renderer> textRenderer;

    void SetOrder(const std::string& layer, int order);

protected:
    // As it is made; a template wanting another layer calls SetOrder.
    void Awake() override;
};
