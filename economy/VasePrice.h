#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// The parts of a price display, for whoever writes a price.
class VasePrice : public engine::Component {
public:
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::GameObject> timerIcon;
    engine::Ref<engine::Image> coinsImage;
    engine::Ref<engine::Image> gemsImage;
};
