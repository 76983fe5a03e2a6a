#pragma once

#include <array>

#include "avatars/Avatar.h"
#include "engine/Math.h"

// The avatars' part of the game's palette (namespace palette): rarity frames, bodies and eyes.
namespace palette {

using engine::Color;

// Rarity colours, Basic to Legendary: grey, green, blue, purple, gold, so a rarer avatar reads
// as a warmer, brighter frame.
constexpr std::array<Color, static_cast<size_t>(Avatar::AvatarRarity::Length)> RARITY{{
    Color::FromRgb(0x9E9E9E),
    Color::FromRgb(0x43A047),
    Color::FromRgb(0x1E88E5),
    Color::FromRgb(0x8E24AA),
    Color::FromRgb(0xFFB300),
}};

constexpr Color RarityColor(Avatar::AvatarRarity rarity) {
    return RARITY[static_cast<size_t>(rarity)];
}

// Avatar bodies, one per avatar id, in id order; no two alike.
constexpr std::array<Color, static_cast<size_t>(Avatar::AvatarId::Lenght)> AVATAR_BODY{{
    Color::FromRgb(0xF5F5F5), // white
    Color::FromRgb(0x6D4C41), // beetle
    Color::FromRgb(0xFFEB3B), // star
    Color::FromRgb(0x4E7D96), // seal
    Color::FromRgb(0xE64A19), // vulcani
    Color::FromRgb(0x26C6DA), // randomupper
    Color::FromRgb(0xFFCA28), // dingDong
    Color::FromRgb(0xFF7043), // fire
    Color::FromRgb(0x5C6BC0), // bobby
    Color::FromRgb(0x78909C), // robotin
    Color::FromRgb(0xEC407A), // bolaruda
    Color::FromRgb(0x7E57C2), // starrybeet
    Color::FromRgb(0x263238), // crow
    Color::FromRgb(0xC62828), // warrior
    Color::FromRgb(0x4DB6AC), // clam
    Color::FromRgb(0x8D6E63), // hormigo
}};

// The placeholder on a free slot.
constexpr Color AVATAR_GHOST = Color::FromRgb(0xFFFFFF, 0.35f);

// The eyes every avatar has, so its facing shows.
constexpr Color AVATAR_EYE = Color::FromRgb(0xFFFFFF);
constexpr Color AVATAR_PUPIL = Color::FromRgb(0x212121);
constexpr Color AVATAR_SHADOW = Color::FromRgb(0x000000, 0.25f);
// The speech bubbles over their heads.
constexpr Color AVATAR_BUBBLE = Color::FromRgb(0xFFFFFF);
constexpr Color AVATAR_BUBBLE_TEXT = Color::FromRgb(0x2B2B3A);

} // namespace palette
