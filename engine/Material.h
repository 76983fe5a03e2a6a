#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

// Named shader values shared by every renderer that uses the material, so one change reaches all
// of them at once. The sprite shader reads three of them: "_Color" (tint, white when unset), and
// "_Multiplier" and "_Offset" (a per-channel multiply and add after the tint, one and zero when
// unset). A material with an "_Amount" is a flash instead of a tint: its x blends the sprite's own
// colour (0) toward "_Color" (1), the sprite's alpha kept; the multiply and add follow as before.
// The main texture's offset and scale shift and stretch the image of textured sprites.
class Material {
public:
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* MULTIPLIER = "_Multiplier";
    static constexpr const char* OFFSET = "_Offset";
    static constexpr const char* AMOUNT = "_Amount";

    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    // A copy that changes apart from this one.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& name() const { return name_; }

    Color color() const { return GetColor(COLOR); }
    void SetColor(Color color) { SetColor(COLOR, color); }
    bool HasProperty(std::string_view property) const;
    // Unset colours read white; unset vectors read zero, except "_Multiplier", which reads one.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color color);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value);

    Vector2 mainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(Vector2 offset) { mainTextureOffset_ = offset; }
    Vector2 mainTextureScale() const { return mainTextureScale_; }
    void SetMainTextureScale(Vector2 scale) { mainTextureScale_ = scale; }

    // What the sprite shader makes of a renderer's colour: tinted, multiplied, offset, clamped.
    Color Shade(Color fill) const;

private:
    std::string name_;
    std::map<std::string, Vector4, std::less<>> values_;
    Vector2 mainTextureOffset_ = Vector2::zero();
    Vector2 mainTextureScale_ = Vector2::one();
};

} // namespace engine
