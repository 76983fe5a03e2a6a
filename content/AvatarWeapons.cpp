#include "content/AvatarWeapons.h"

#include "content/DefendTemplates.h"
#include "defend/Weapon.h"
#include "engine/GameObject.h"

namespace {

using Id = Avatar::AvatarId;
using K = AvatarWeaponData::Kind;
namespace T = DefendTemplates;

// Basic avatars fire single plain shots with the standard stamina (three shots, a 2 s rest),
// but for the seal, whose shot freezes; each rarity above adds a shot of stamina, regains it
// faster and rests less, and fires a projectile that does more, most of them through an effect
// that fits the avatar: vulcani's explodes, fire's burns through a flock, bolaruda's calls down
// a bolt, the crow's leaves a vortex, warrior's spins through every bird it passes, clam's blows
// bubbles and hormigo's bursts into fragments; the others bounce, scatter, pierce and home. The
// swipe thresholds are fractions of the screen height: a twentieth fires, three tenths gives the
// full speed.
std::array<AvatarWeaponData, 16> MakeTable() {
    // clang-format off
    return {{
        //  id               kind       bullets                                          min    max   vMin  vMax  cost regen coolMax wait  charge
        {Id::white,       K::Single, {&T::PlainBullet()},                                 0.05f, 0.3f, 5.0f, 15.0f, 1, 1.0f, 3, 2.0f, 0.3f},
        {Id::beetle,      K::Single, {&T::PlainBullet()},                                 0.05f, 0.3f, 6.0f, 15.0f, 1, 1.0f, 3, 2.0f, 0.3f},
        {Id::star,        K::Single, {&T::PlainBullet()},                                 0.05f, 0.3f, 5.0f, 16.0f, 1, 1.2f, 3, 2.0f, 0.3f},
        {Id::seal,        K::Single, {&T::FreezeBullet()},                                0.05f, 0.3f, 4.0f, 12.0f, 1, 0.8f, 3, 2.0f, 0.3f},
        {Id::vulcani,     K::Single, {&T::ExplosiveBullet()},                             0.05f, 0.3f, 5.0f, 14.0f, 1, 1.2f, 4, 1.8f, 0.3f},
        {Id::randomupper, K::Random, {&T::ClusterBullet(), &T::HeavyBullet(),
                                      &T::ScatterShot(), &T::BouncingBullet()},           0.05f, 0.3f, 5.0f, 15.0f, 1, 1.2f, 4, 1.8f, 0.3f},
        {Id::dingDong,    K::Single, {&T::BouncingBullet()},                              0.05f, 0.3f, 6.0f, 14.0f, 1, 1.2f, 4, 1.8f, 0.3f},
        {Id::fire,        K::Single, {&T::FireBullet()},                                  0.05f, 0.3f, 6.0f, 16.0f, 1, 1.4f, 4, 1.6f, 0.4f},
        {Id::bobby,       K::Single, {&T::WideScatterShot()},                             0.05f, 0.3f, 5.0f, 14.0f, 1, 1.4f, 4, 1.6f, 0.4f},
        {Id::robotin,     K::Single, {&T::Missile()},                                     0.05f, 0.3f, 4.0f, 10.0f, 1, 1.4f, 4, 1.6f, 0.4f},
        {Id::bolaruda,    K::Single, {&T::ThunderBullet()},                               0.04f, 0.3f, 6.0f, 16.0f, 1, 1.6f, 5, 1.4f, 0.4f},
        {Id::starrybeet,  K::Random, {&T::WideScatterShot(), &T::StarTrailBullet(),
                                      &T::Missile(), &T::BouncingBullet()},               0.04f, 0.3f, 6.0f, 15.0f, 1, 1.6f, 5, 1.4f, 0.4f},
        {Id::crow,        K::Single, {&T::CrowBullet()},                                  0.04f, 0.3f, 5.0f, 13.0f, 1, 1.3f, 4, 1.6f, 0.4f},
        {Id::warrior,     K::Single, {&T::WarriorBullet()},                               0.04f, 0.3f, 7.0f, 18.0f, 1, 1.8f, 6, 1.2f, 0.5f},
        {Id::clam,        K::Single, {&T::BubbleBullet()},                                0.04f, 0.3f, 6.0f, 16.0f, 1, 1.8f, 6, 1.2f, 0.5f},
        {Id::hormigo,     K::Single, {&T::ClusterBullet()},                               0.04f, 0.3f, 5.0f, 12.0f, 0.8f, 1.8f, 6, 1.2f, 0.5f},
    }};
    // clang-format on
}

// A random weapon takes the swipe values of the first avatar whose own weapon fires the
// projectile it drew.
bool SwipeValuesOf(const engine::Template* bullet, RandomWeapon::SwipeValues& out) {
    for (const AvatarWeaponData& w : AvatarWeapons()) {
        if (w.kind != K::Single || w.bullets.empty() || w.bullets.front() != bullet) continue;
        out = {w.minSwipeDistance, w.maxSwipeDistance, w.minBulletVelocity, w.maxBulletVelocity};
        return true;
    }
    return false;
}

} // namespace

const std::array<AvatarWeaponData, 16>& AvatarWeapons() {
    static const std::array<AvatarWeaponData, 16> table = [] {
        RandomWeapon::avatarWeaponOf = &SwipeValuesOf;
        return MakeTable();
    }();
    return table;
}

const AvatarWeaponData& AvatarWeaponOf(Avatar::AvatarId id) {
    const auto& table = AvatarWeapons();
    const auto i = static_cast<size_t>(id);
    return i < table.size() ? table[i] : table.front();
}

Weapon* AddAvatarWeapon(engine::GameObject& avatar, Avatar::AvatarId id) {
    const AvatarWeaponData& data = AvatarWeaponOf(id);
    Weapon* weapon = nullptr;
    if (data.kind == K::Random) {
        auto* random = avatar.AddComponent<RandomWeapon>();
        random->bulletTemplates = data.bullets;
        random->defaultMinSwipeDistance = data.minSwipeDistance;
        random->defaultMaxSwipeDistance = data.maxSwipeDistance;
        random->defaultMinBulletVelocity = data.minBulletVelocity;
        random->defaultMaxBulletVelocity = data.maxBulletVelocity;
        weapon = random;
    } else {
        weapon = avatar.AddComponent<Weapon>();
    }
    weapon->bulletTemplate = data.bullets.empty() ? nullptr : data.bullets.front();
    weapon->minSwipeDistance = data.minSwipeDistance;
    weapon->maxSwipeDistance = data.maxSwipeDistance;
    weapon->minBulletVelocity = data.minBulletVelocity;
    weapon->maxBulletVelocity = data.maxBulletVelocity;
    weapon->shootCoolCost = data.shootCoolCost;
    weapon->shootCoolRegen = data.shootCoolRegen;
    weapon->shootCoolMax = data.shootCoolMax;
    weapon->cooldownCount = data.shootCoolMax;
    weapon->shootCoolWait = data.shootCoolWait;
    weapon->additionalForCharge = data.additionalForCharge;
    engine::GameObject* muzzle = engine::GameObject::Create("BulletSpawn");
    muzzle->transform()->SetParent(avatar.transform(), false);
    muzzle->transform()->SetLocalPosition({0, 0.3f, 0});
    weapon->bulletSpawn = muzzle->transform();
    return weapon;
}
