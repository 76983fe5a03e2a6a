/*
 * Stores shader values by name, all as four-part vectors, and computes on the CPU the colour a
 * sprite ends up with. Colours are kept as vectors too, so either kind of getter reads what either
 * setter wrote. Shade reads the stored values through the same getters, so their defaults for
 * unset names apply there as well.
 */
#include "engine/Material.h"

#include <algorithm>

namespace engine {

bool Material::HasProperty(std::string_view property) const {
    return values_.find(property) != values_.end();
}

Color Material::GetColor(std::string_view property) const {
    auto it = values_.find(property);
    if (it == values_.end()) return Color::white();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

void Material::SetColor(std::string_view property, Color color) {
    SetVector(property, Vector4{color.r, color.g, color.b, color.a});
}

Vector4 Material::GetVector(std::string_view property) const {
    auto it = values_.find(property);
    if (it != values_.end()) return it->second;
    if (property == MULTIPLIER) return {1, 1, 1, 1};
    return {};
}

void Material::SetVector(std::string_view property, Vector4 value) {
    // Fades write a property the material has every frame: it is found without making a key.
    if (auto it = values_.find(property); it != values_.end()) {
        it->second = value;
        return;
    }
    values_.emplace(std::string(property), value);
}

Color Material::Shade(Color fill) const {
    Color tinted = fill * color();
    if (HasProperty(AMOUNT)) {
        // An amount of 0.25 moves a red of 0.2 a quarter of the way toward a flash red of 1,
        // giving 0.4.
        const float amount = std::clamp(GetVector(AMOUNT).x, 0.0f, 1.0f);
        const Color flash = color();
        tinted = {fill.r + (flash.r - fill.r) * amount, fill.g + (flash.g - fill.g) * amount,
                  fill.b + (flash.b - fill.b) * amount, fill.a};
    }
    // When neither is set, these read one and zero and leave the colour as it is, apart from the
    // clamp.
    Vector4 mul = GetVector(MULTIPLIER);
    Vector4 add = GetVector(OFFSET);
    // Clamps only after the add, so an offset can bring an overbright value back: 0.8 * 1.5 - 0.3
    // gives 0.9.
    auto channel = [](float v, float m, float a) { return std::clamp(v * m + a, 0.0f, 1.0f); };
    return {channel(tinted.r, mul.x, add.x), channel(tinted.g, mul.y, add.y),
            channel(tinted.b, mul.z, add.z), channel(tinted.a, mul.w, add.w)};
}

} // namespace engine
