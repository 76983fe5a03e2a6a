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
// The boss: a deep crimson, far larger than any bird.
constexpr Color BIRD_BOSS = Color::FromRgb(0xAD1457);
// Its eggs are cream, plainly not droppings.
constexpr Color BIRD_EGG = Color::FromRgb(0xFFF3E0);
// The spitter, a medium boss: a teal head trailed by paler sections.
constexpr Color BIRD_SPITTER = Color::FromRgb(0x00897B);
constexpr Color BIRD_SPITTER_SECTION = Color::FromRgb(0x4DB6AC);
// What it spits: small lime birds.
constexpr Color BIRD_SPAT = Color::FromRgb(0xC0CA33);
constexpr Color BOSS_BAR = Color::FromRgb(0xE53935);
constexpr Color BOSS_BAR_TRACK = Color::FromRgb(0x000000, 0.55f);
// Effects: each reads at a glance by shape and colour. Ice is pale cyan blocks, fire orange
// flames, thunder yellow bolts, bubbles see-through blue circles, explosions an orange flash,
// fragments amber shards, the vortex a purple whirl, coin rings a hoop of gold coins.
constexpr Color BULLET_ICE = Color::FromRgb(0x84FFFF);
constexpr Color ICE_BLOCK = Color::FromRgb(0xB2EBF2, 0.65f);
constexpr Color ICE_SHARD = Color::FromRgb(0xE0F7FA);
constexpr Color BULLET_FIRE = Color::FromRgb(0xFF3D00);
constexpr Color FIRE_BURNED = Color::FromRgb(0xBF360C);
constexpr Color FIRE_FLAME = Color::FromRgb(0xFFAB00, 0.85f);
constexpr Color BULLET_THUNDER = Color::FromRgb(0xFFFF00);
constexpr Color STATIC_CHARGE = Color::FromRgb(0xFFFF8D, 0.5f);
constexpr Color BOLT = Color::FromRgb(0xFFFF00);
constexpr Color BULLET_BUBBLE = Color::FromRgb(0x80D8FF);
constexpr Color BUBBLE = Color::FromRgb(0x81D4FA, 0.4f);
constexpr Color BUBBLE_SHINE = Color::FromRgb(0xFFFFFF, 0.7f);
constexpr Color BULLET_EXPLOSIVE = Color::FromRgb(0xFF6D00);
constexpr Color EXPLOSION = Color::FromRgb(0xFF6E40, 0.6f);
constexpr Color EXPLOSION_CORE = Color::FromRgb(0xFFE57F, 0.8f);
constexpr Color FRAGMENT = Color::FromRgb(0xFFC400);
constexpr Color BULLET_CROW = Color::FromRgb(0x37474F);
constexpr Color VORTEX = Color::FromRgb(0x7C4DFF, 0.45f);
constexpr Color VORTEX_ARM = Color::FromRgb(0xB388FF, 0.8f);
constexpr Color COIN_RING = Color::FromRgb(0xFFD600);
constexpr Color COIN_RING_RIM = Color::FromRgb(0xFFAB00);
constexpr Color POOP = Color::FromRgb(0x6D4C41);
constexpr Color HIT_FLASH = Color::FromRgb(0xFFFFFF);
constexpr Color KILL_LABEL = Color::FromRgb(0xFFEA00);

} // namespace palette
