#pragma once

#include "engine/Math.h"

// The clouds' part of the game's palette (namespace palette).
namespace palette {

using engine::Color;

constexpr Color AVATAR_CLOUD = Color::FromRgb(0xFFFFFF);
constexpr Color AVATAR_CLOUD_SHADE = Color::FromRgb(0xD6E6F2);
// The coins jar's clouds carry an orange rim, the unlock cloud a cyan gem.
constexpr Color ORANGE_JAR_RIM = Color::FromRgb(0xF39C33);
constexpr Color BLUE_JAR_RIM = Color::FromRgb(0x3A7BD5);
constexpr Color UNLOCK_GEM = Color::FromRgb(0x3FD8E8);
constexpr Color NEW_TAG = Color::FromRgb(0xE53935);
constexpr Color NEW_TAG_TEXT = Color::FromRgb(0xFFFFFF);

} // namespace palette
