#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// A floating label of the interface: a text on a background, both set by code.
class UIText final : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> background;

    void SetText(const std::string& str);
    void AppendText(const std::string& str);
    void SetTextScale(float size);
    void SetTextColor(engine::Color color);
    void SetBackgroundColor(engine::Color color);
};
