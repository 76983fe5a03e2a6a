#pragma once

#include "engine/Math.h"

// The game world's colours, in one place: sky and ground, the tower's floors, the scenery and
// the colour theme's sets.
namespace palette {

using engine::Color;

constexpr Color SKY = Color::FromRgb(0x8FC7E8);
constexpr Color GROUND = Color::FromRgb(0x5E8C3A);
constexpr Color ROCK = Color::FromRgb(0x7D7A74);
constexpr Color SLOT = Color::FromRgb(0xFFF4D6);

// Floors, cycled up the tower: warm brick, a lighter band, sandstone and a darker band.
constexpr Color BRICK = Color::FromRgb(0xB08150);
constexpr Color BRICK_LIGHT = Color::FromRgb(0xC99A66);
constexpr Color SANDSTONE = Color::FromRgb(0xD8B27A);
constexpr Color BRICK_DARK = Color::FromRgb(0x8E6440);

// Background cloud layers: far and near.
constexpr Color CLOUD_FAR = Color::FromRgb(0xDCEEF8);
constexpr Color CLOUD_NEAR = Color::FromRgb(0xFFFFFF);

// Skies of the colour theme's sets.
constexpr Color SKY_WAVE_YELLOW = Color::FromRgb(0xF2C46B);
constexpr Color SKY_WAVE_RED = Color::FromRgb(0xE07A5F);
constexpr Color SKY_WAVE_PURPLE = Color::FromRgb(0x8E7CC3);
constexpr Color SKY_VASE = Color::FromRgb(0x5FA8A0);
constexpr Color SKY_GENIE = Color::FromRgb(0x3D3B7A);
constexpr Color SKY_UNLOCK = Color::FromRgb(0xF5D76E);
constexpr Color SKY_PARTY_1 = Color::FromRgb(0xF28DB2);
constexpr Color SKY_PARTY_2 = Color::FromRgb(0x7FD1B9);
constexpr Color SKY_PARTY_3 = Color::FromRgb(0xF5C542);
constexpr Color SKY_PARTY_4 = Color::FromRgb(0x6C8EBF);

// The build phase: the time bar's fill, what stays behind it during a change, its flashes while
// it drains, the shade behind its texts, and the dust of a floor.
constexpr Color BUILD_BAR = Color::FromRgb(0x9FD36B);
constexpr Color BUILD_BAR_BEHIND = Color::FromRgb(0xFFFFFF, 0.45f);
constexpr Color BUILD_BAR_FLASH_1 = Color::FromRgb(0xF2A541);
constexpr Color BUILD_BAR_FLASH_2 = Color::FromRgb(0xE06666);
constexpr Color BUILD_SHADE = Color::FromRgb(0x000000, 0.35f);
constexpr Color BUILD_TEXT = Color::FromRgb(0xFFF4D6);
constexpr Color BUILD_INK = Color::FromRgb(0x2B2B3A);
constexpr Color BUILD_DUST = Color::FromRgb(0xE8D5B0, 0.8f);

// The fusion place: its stone slab, the cauldron and its brew, the glow behind it and the dark
// that falls while a new avatar is shown.
constexpr Color FUSION_STONE = Color::FromRgb(0x5B5466);
constexpr Color FUSION_CAULDRON = Color::FromRgb(0x2E2A36);
constexpr Color FUSION_BREW = Color::FromRgb(0x9B6BD6);
constexpr Color FUSION_GLOW = Color::FromRgb(0xC9A8F0, 0.45f);
constexpr Color FUSION_OVERLAY = Color::FromRgb(0x120E1C, 0.75f);

} // namespace palette
