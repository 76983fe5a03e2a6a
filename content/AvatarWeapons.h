#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "avatars/Avatar.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine
class Weapon;

// The weapon each avatar kind carries: its kind, its projectiles and its design values. Rarer
// avatars hit harder, fire more shots before they tire and rest less.
struct AvatarWeaponData {
    enum class Kind { Single, Random };

    Avatar::AvatarId id;
    Kind kind;
    // The projectile, or for a random weapon the ones it draws from.
    std::vector<const engine::Template*> bullets;
    // Swipe strengths, as fractions of the screen height.
    float minSwipeDistance;
    float maxSwipeDistance;
    float minBulletVelocity;
    float maxBulletVelocity;
    float shootCoolCost;
    float shootCoolRegen;
    float shootCoolMax;
    float shootCoolWait;
    float additionalForCharge;
};

// The sixteen, in avatar id order.
const std::array<AvatarWeaponData, 16>& AvatarWeapons();
const AvatarWeaponData& AvatarWeaponOf(Avatar::AvatarId id);

// Puts the weapon of that kind on an avatar's root object (for the avatar templates), with its
// muzzle a little above the avatar's centre.
Weapon* AddAvatarWeapon(engine::GameObject& avatar, Avatar::AvatarId id);
