/*
 * Fires the birds' projectiles: aimed fans from one weapon, straight drops from the other. Shoot
 * does nothing while the cooldown runs; otherwise it restarts the cooldown and spawns bullets,
 * which Launch sets moving through their IShooteable. Update counts the cooldown down each frame,
 * and CanShoot reads the same timer.
 */
#include "defend/EnemyWeapons.h"

#include <cmath>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameManager.h"
#include "defend/BossReferences.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Turns counterclockwise for positive degrees and leaves z alone: (0, -1) turned by 90 becomes (1,
// 0).
engine::Vector3 RotateZ(engine::Vector3 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

void Launch(engine::GameObject* bullet, engine::Vector3 velocity) {
    if (bullet == nullptr) return;
    // A bullet without an IShooteable is still spawned but gets no velocity from here.
    if (auto* shooteable = bullet->GetComponent<IShooteable>()) shooteable->Shoot(velocity);
}

} // namespace

// ---- ScatterWeapon

void ScatterWeapon::Update() {
    if (cooldownTimer > 0) cooldownTimer -= engine::Time::deltaTime();
    // A test aid of the birds' designers: space fires a volley at once.
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) Volley();
}

void ScatterWeapon::Shoot() {
    if (cooldownTimer > 0) return;
    // A new pause is drawn for each volley, 3 to 7 seconds by default, so the rhythm varies.
    cooldownTimer = engine::Random::Range(shootCooldownRange.x, shootCooldownRange.y);
    Volley();
}

void ScatterWeapon::LookAt(engine::Vector3 position) {
    const engine::Vector3 d = position - transform()->position();
    // At zero distance there is no direction, so the rotation stays as it is.
    if (d.sqrMagnitude() <= 0) return;
    transform()->SetRotation(
        engine::Quaternion::Euler(0, 0, std::atan2(d.y, d.x) / kDegToRad - 90.0f));
}

void ScatterWeapon::Volley() {
    if (BulletTemplate == nullptr) return;
    std::vector<Avatar*> targets;
    if (GameManager* manager = GameManager::Instance())
        for (const auto& slot : manager->avatarSlots) {
            Avatar* avatar = slot != nullptr ? slot->Avatar() : nullptr;
            // Only avatars in the Normal state that can be targeted are candidates; empty slots
            // are passed over.
            if (avatar != nullptr &&
                avatar->avatarDefend.currentState == AvatarDefend::States::Normal &&
                avatar->targetable())
                targets.push_back(avatar);
        }
    const engine::Vector3 from = transform()->position();
    // With no avatar to aim at, the volley goes at the boss phase's context; straight down in a
    // scene without one.
    engine::Vector3 at = from + engine::Vector3::down();
    if (GameManager* manager = GameManager::Instance(); manager != nullptr &&
                                                        manager->bossReferences != nullptr &&
                                                        manager->bossReferences->context != nullptr)
        at = manager->bossReferences->context->position();
    // An avatar overrides both fallbacks above; one is picked at random for the whole volley.
    if (!targets.empty())
        at =
            targets[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targets.size())))]
                ->transform()
                ->position();
    const int count = engine::Random::Range(static_cast<int>(shootCountRange.x),
                                            static_cast<int>(shootCountRange.y));
    const engine::Vector3 aim = (at - from).normalized();
    float left = 0, right = 0;
    for (int i = 0; i < count; ++i) {
        engine::Vector3 dir = aim;
        // The first bullet flies straight at the target. Each later one takes the next free step
        // on a random side, so no two share a direction but the fan may be lopsided: with 15
        // degrees and the draws left, left, right, the angles are 0, 15, 30 and -15.
        if (i == 0) {
            left = right = deltaAngle;
        } else if (engine::Random::value() < 0.5f) {
            dir = RotateZ(aim, left);
            left += deltaAngle;
        } else {
            dir = RotateZ(aim, -right);
            right += deltaAngle;
        }
        Launch(BulletTemplate->Instantiate(from, engine::Quaternion::identity()),
               dir * BulletSpeed);
    }
}

// ---- PooperWeapon

void PooperWeapon::Start() { animator = GetComponentInParent<engine::Animator>(); }

void PooperWeapon::Update() {
    if (cooldownTimer > 0) cooldownTimer -= engine::Time::deltaTime();
}

void PooperWeapon::Shoot() {
    // Without a template it leaves before the animation and the cooldown, so nothing plays for a
    // shot that cannot happen.
    if (cooldownTimer > 0 || bulletTemplate == nullptr) return;
    if (animator != nullptr) animator->SetTrigger("Shoot");
    cooldownTimer = shootCooldown;
    Launch(bulletTemplate->Instantiate(transform()->position(), engine::Quaternion::identity()),
           {0, -bulletSpeed, 0});
}
