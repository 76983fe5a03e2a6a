#pragma once

#include "engine/Math.h"

// The currencies' part of the game's palette (namespace palette): coins are yellow circles,
// gems cyan diamonds, wherever they show.
namespace palette {

using engine::Color;

constexpr Color COIN = Color::FromRgb(0xF5C542);
constexpr Color COIN_RIM = Color::FromRgb(0xC9951E);
constexpr Color GEM = Color::FromRgb(0x4FC3F7);
constexpr Color GEM_RIM = Color::FromRgb(0x1E88C7);
// The amount texts of bought currency.
constexpr Color CURRENCY_TEXT = Color::FromRgb(0xFFF4D6);

} // namespace palette
