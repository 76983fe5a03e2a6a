#pragma once

#include <string>
#include <utility>

#include "engine/SpriteRenderer.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A line of text in the world, anchored at its transform: the alignment says which end (or the
// middle) of the line sits there; vertically the line is centred on it.
class TextRenderer : public Renderer {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Line height in world units.
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }

    Bounds bounds() const override;
    void Draw(const CameraView& view, IRenderBackend& backend) const override;

private:
    // How far the middle of the text sits from the anchor along the line, for a text `width` wide.
    float CenterOffset(float width) const;

    std::string text_;
    Color color_ = Color::white();
    float characterSize_ = 1;
    TextAlignment alignment_ = TextAlignment::Center;
};

} // namespace engine
