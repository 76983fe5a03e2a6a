#pragma once

#include "engine/Math.h"

// The fight's part of the game's palette (namespace palette): projectiles small and bright,
// birds by kind.
namespace palette {

using engine::Color;

// Projectiles: saturated colours that stand out against the sky and the tower.
constexpr Color BULLET_PLAIN = Color::FromRgb(0xFFF176);
constexpr Color BULLET_HEAVY = Color::FromRgb(0xFF9100);
constexpr Color BULLET_PELLET = Color::FromRgb(0xFFEA00);
constexpr Color BULLET_BOUNCE = Color::FromRgb(0x76FF03);
constexpr Color BULLET_MISSILE = Color::FromRgb(0xFF1744);
constexpr Color BULLET_DEATH = Color::FromRgb(0xD500F9);
constexpr Color CROSSHAIR = Color::FromRgb(0xFF1744, 0.8f);
constexpr Color ENEMY_BULLET = Color::FromRgb(0x6D4C41);

// Birds: yellow round flyers, purple bombers, long red birds with their tails.
constexpr Color BIRD_YELLOW = Color::FromRgb(0xFDD835);
constexpr Color BIRD_PURPLE = Color::FromRgb(0x8E24AA);
constexpr Color BIRD_RED = Color::FromRgb(0xE53935);
constexpr Color BIRD_RED_TAIL = Color::FromRgb(0xEF9A9A);
// The attackers that do not roam: orange darts that fly straight at an avatar, blue droppers
// that hover over one.
constexpr Color BIRD_DIRECT = Color::FromRgb(0xFB8C00);
constexpr Color BIRD_RANGED = Color::FromRgb(0x1E88E5);
// A carrier blinks white and red, the colours of the hit flash and of danger.
constexpr Color BIRD_BLINK_A = Color::FromRgb(0xFFFFFF);
constexpr Color BIRD_BLINK_B = Color::FromRgb(0xFF1744);
constexpr Color BIRD_BEAK = Color::FromRgb(0xFF8F00);
constexpr Color HIT_FLASH = Color::FromRgb(0xFFFFFF);
constexpr Color KILL_LABEL = Color::FromRgb(0xFFEA00);

} // namespace palette
