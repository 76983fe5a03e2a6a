/*
 * Fires the weapons that birds carry and checks the aim, spread and timing of their shots from the
 * velocities of the live projectiles. The scatter tests first arrange what the weapon may aim at,
 * through the manager's avatar slots or boss references, then run a frame and shoot. They take the
 * first projectile found as the aimed one and judge the others against it. The last test covers a
 * weapon that drops single shots and then waits.
 */
#include <cmath>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "defend/BossReferences.h"
#include "defend/Bullet.h"
#include "defend/EnemyWeapons.h"
#include "tests/defend/DefendFixture.h"

namespace {

using defendtest::DefendFixture;

struct EnemyWeaponFixture : DefendFixture {
    // Keeps the order of the search, and the scatter tests count on the aimed shot coming first in
    // it.
    std::vector<Bullet*> Fired() {
        std::vector<Bullet*> out;
        for (Bullet* b : engine::FindObjectsOfType<Bullet>(false))
            if (!b->isDead()) out.push_back(b);
        return out;
    }
};

TEST_F(EnemyWeaponFixture, AScatterVolleyFansOutFromAShotStraightAtAnAvatar) {
    auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
    slot->transform()->SetPosition({2, -2, 0});
    auto* avatar = engine::GameObject::Create("Avatar")->AddComponent<Avatar>();
    avatar->Initialize(nullptr);
    slot->Avatar(avatar);
    manager->avatarSlots = {slot};
    auto* weapon = engine::GameObject::Create("Bird")->AddComponent<ScatterWeapon>();
    weapon->transform()->SetPosition({0, 2, 0});
    weapon->BulletTemplate = &DefendTemplates::EnemyDropping();
    weapon->BulletSpeed = 3;
    Frames(1);
    ASSERT_TRUE(weapon->CanShoot());
    weapon->Shoot({1, 0}, 0.5f); // direction and strength are ignored
    const auto fired = Fired();
    // The size of a volley is not fixed: two to five shots are accepted, and the loop below checks
    // as many as there are.
    ASSERT_GE(fired.size(), 2u);
    ASSERT_LE(fired.size(), 5u);
    // From the weapon at (0, 2) to the slot at (2, -2) is (2, -4), or about (0.447, -0.894) at
    // unit length. At speed 3 the aimed shot therefore flies at about (1.342, -2.683).
    const engine::Vector3 aim = engine::Vector3{2, -4, 0}.normalized();
    const engine::Vector3 first = fired.front()->rb->velocity();
    EXPECT_NEAR(first.x, aim.x * 3, 1e-3f);
    EXPECT_NEAR(first.y, aim.y * 3, 1e-3f);
    // Each further one 15 degrees further out on one side or the other, all at the same speed.
    for (size_t i = 1; i < fired.size(); ++i) {
        const engine::Vector3 v = fired[i]->rb->velocity();
        EXPECT_NEAR(v.magnitude(), 3, 1e-3f);
        // The angle has no sign, so shots on either side of the aim pass alike.
        const float degrees =
            std::acos(engine::Vector3::Dot(v.normalized(), aim)) * engine::Mathf::Rad2Deg;
        // The added 0.01 keeps an angle a hair under a multiple of 15 from leaving a remainder of
        // nearly 15. For example 29.995 becomes 30.005, which leaves 0.005 and is within
        // tolerance.
        EXPECT_NEAR(std::fmod(degrees + 0.01f, 15.0f), 0.01f, 0.05f) << degrees;
        // An angle of 0 would pass the remainder check too, so this rules out a second shot along
        // the aim.
        EXPECT_GT(degrees, 1);
    }
    // The cooldown varies from volley to volley, so only its range of 3 to 7 is checked.
    EXPECT_GE(weapon->cooldownTimer, 3);
    EXPECT_LE(weapon->cooldownTimer, 7);
    EXPECT_FALSE(weapon->CanShoot());
    weapon->Shoot();
    EXPECT_EQ(Fired().size(), fired.size()) << "nothing during the cooldown";
    weapon->Charge();
    EXPECT_TRUE(weapon->CanShoot()) << "a charge makes it ready at once";
}

TEST_F(EnemyWeaponFixture, AScatterVolleyPassesOverAnAvatarBirdsMayNotTake) {
    auto* slot = engine::GameObject::Create("Slot")->AddComponent<AvatarSlot>();
    slot->transform()->SetPosition({2, -2, 0});
    auto* avatar = engine::GameObject::Create("Avatar")->AddComponent<Avatar>();
    avatar->Initialize(nullptr);
    slot->Avatar(avatar);
    // The avatar still stands in its slot, laid out as in the test above, so it is this flag and
    // not an empty slot that makes the weapon pass it over.
    avatar->SetTargetable(false);
    manager->avatarSlots = {slot};
    auto* weapon = engine::GameObject::Create("Bird")->AddComponent<ScatterWeapon>();
    weapon->transform()->SetPosition({0, 2, 0});
    weapon->BulletTemplate = &DefendTemplates::EnemyDropping();
    weapon->BulletSpeed = 3;
    Frames(1);
    weapon->Shoot();
    const auto fired = Fired();
    ASSERT_FALSE(fired.empty());
    const engine::Vector3 first = fired.front()->rb->velocity();
    EXPECT_NEAR(first.x, 0, 1e-4f) << "straight down, not at the avatar";
    EXPECT_NEAR(first.y, -3, 1e-4f);
}

TEST_F(EnemyWeaponFixture, WithNoAvatarToTakeAScatterVolleyGoesAtTheBossContext) {
    auto* context = engine::GameObject::Create("BossContext");
    context->transform()->SetPosition({3, 6, 0});
    auto* references = engine::GameObject::Create("Boss")->AddComponent<BossReferences>();
    references->context = context->transform();
    manager->bossReferences = references;
    // Leaves the boss context as the only target set up here.
    manager->avatarSlots.clear();
    auto* weapon = engine::GameObject::Create("Bird")->AddComponent<ScatterWeapon>();
    weapon->transform()->SetPosition({0, 2, 0});
    weapon->BulletTemplate = &DefendTemplates::EnemyDropping();
    weapon->BulletSpeed = 5;
    Frames(1);
    weapon->Shoot();
    const auto fired = Fired();
    ASSERT_FALSE(fired.empty());
    // From (0, 2) to the context at (3, 6) is (3, 4), whose length is 5. At speed 5 the velocity
    // is exactly that offset, and it points upwards.
    const engine::Vector3 first = fired.front()->rb->velocity();
    EXPECT_NEAR(first.x, 3, 1e-3f);
    EXPECT_NEAR(first.y, 4, 1e-3f);
}

TEST_F(EnemyWeaponFixture, APooperDropsOneProjectileStraightDownThenWaits) {
    auto* weapon = engine::GameObject::Create("Bird")->AddComponent<PooperWeapon>();
    weapon->bulletTemplate = &DefendTemplates::EnemyDropping();
    weapon->bulletSpeed = 2;
    Frames(1);
    // Two calls in a row with no frame between them; the second must be swallowed by the wait that
    // the first one starts.
    weapon->Shoot();
    weapon->Shoot();
    const auto fired = Fired();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired.front()->rb->velocity().y, -2);
    EXPECT_TRUE(weapon->InChargeOrCooldown());
    // One frame more than 2 s, by which time the wait must have run out.
    Frames(121);
    EXPECT_TRUE(weapon->CanShoot());
}

} // namespace
