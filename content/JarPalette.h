#pragma once

#include "engine/Math.h"

// The jars' part of the game's palette (namespace palette): each kind of jar has its own body
// colour, with a darker lid.
namespace palette {

using engine::Color;

constexpr Color COINS_JAR = Color::FromRgb(0xF08A24);
constexpr Color GEMS_JAR = Color::FromRgb(0x3A7BD5);
constexpr Color AD_JAR = Color::FromRgb(0x9C5BD6);
constexpr Color PRIZE_JAR = Color::FromRgb(0xE8C547);
constexpr Color REWARD_JAR = Color::FromRgb(0x5BBF6A);
constexpr Color GHOST_JAR = Color::FromRgb(0xFFFFFF, 0.3f);
constexpr Color JAR_LID = Color::FromRgb(0x000000, 0.35f);
constexpr Color JAR_PUFF = Color::FromRgb(0xFFFFFF, 0.7f);
constexpr Color TAG_PANEL = Color::FromRgb(0x263238, 0.85f);
constexpr Color TAG_TEXT = Color::FromRgb(0xFFF4D6);

} // namespace palette
