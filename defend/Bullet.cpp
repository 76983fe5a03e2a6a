/*
 * Carries a projectile from the pool through its flight to its death, with variants that scatter,
 * hatch a bird or seek a target. PoolAwake makes it usable again, Shoot launches it, and Update
 * ends it once it is off the screen. Each end goes through Die, which switches the parts off at
 * once and leaves the reports and the return to the pool to a routine. The variants build on this
 * order: a scatter shot lives as long as its pellets, and a missile drops its target and crosshair
 * when it dies.
 */
#include "defend/Bullet.h"

#include <cmath>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/BasicEffectDealers.h"
#include "defend/BirdRndAttackStrategy.h"
#include "defend/ComboController.h"
#include "defend/EffectDealersController.h"
#include "defend/Rotation.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace {

constexpr float kRadToDeg = engine::Mathf::Rad2Deg;
constexpr float kDegToRad = engine::Mathf::Deg2Rad;

// Zero counts as positive, so the result is never zero and can be used as a factor.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Positive degrees turn counterclockwise: (1, 0) turned by 90 becomes (0, 1). The z part passes
// through unchanged.
engine::Vector3 RotateZ(engine::Vector3 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Degrees between two directions of the plane.
float AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    // A vector without length has no direction and gives 0 instead of a division by zero. The
    // clamp is needed because rounding can push the quotient just past 1, where acos returns NaN.
    const float m = a.magnitude() * b.magnitude();
    if (m <= 0) return 0;
    return std::acos(std::clamp(engine::Vector3::Dot(a, b) / m, -1.0f, 1.0f)) * kRadToDeg;
}

} // namespace

// ---- Bullet

// The birds' weapons make plain copies, which the pool never hands out: they find their parts
// when they are made.
void Bullet::Awake() { FindParts(); }

// Runs its search once per object, though both Awake and PoolAwake call it. Parts already assigned
// are kept; only empty ones are looked up.
void Bullet::FindParts() {
    if (partsFound_) return;
    partsFound_ = true;
    if (visibility == nullptr) visibility = GetComponent<Visibility>();
    if (rb == nullptr) rb = GetComponent<engine::Rigidbody>();
    if (sRenderer == nullptr) sRenderer = GetComponent<engine::SpriteRenderer>();
    // Used only when the object itself has no sprite, for bullets that draw through a child.
    if (sRenderer == nullptr) sRenderer = GetComponentInChildren<engine::SpriteRenderer>();
    if (bulletCollider == nullptr) bulletCollider = GetComponent<engine::Collider>();
}

// Undoes what Die switched off: the body moves again, and the sprite and the collider come back.
// Without this a reused bullet would stay hidden and still.
void Bullet::PoolAwake(bool /*firstTime*/) {
    isDead_ = false;
    FindParts();
    if (rb != nullptr) rb->SetIsKinematic(false);
    if (sRenderer != nullptr) sRenderer->SetEnabled(true);
    if (bulletCollider != nullptr) bulletCollider->SetEnabled(true);
    if (!sfxBulletSwitch.empty())
        engine::Audio::SetSwitch(BULLET_SFX_GROUP, sfxBulletSwitch, gameObject());
}

// Counted in flight by the defeat rule from here to its death.
void Bullet::PoolStart(bool /*firstTime*/) { GameEventDispatcher::BulletSpawn(gameObject()); }

// The angle is taken from the +x axis, so a velocity of (1, 1) turns the bullet to 45 degrees and
// (0, 1) to 90.
void Bullet::Shoot(engine::Vector3 velocity) {
    if (rb != nullptr) rb->SetVelocity(velocity);
    if (rotateOnShoot)
        transform()->SetRotation(
            engine::Quaternion::Euler(0, 0, std::atan2(velocity.y, velocity.x) * kRadToDeg));
    if (!sfxBulletSwitch.empty()) engine::Audio::PostEvent(SHOOT_SFX_EVENT, gameObject());
}

void Bullet::Update() {
    if (isDead_ || !checkVisibilityForDie) return;
    // The test ends on this object's placement: asked for now, it comes while the visibility and
    // its renderer are looked up, one after the other.
    transform()->PrefetchPlacement();
    if (visibility == nullptr) return;
    // Filled in by the test below, and needed only when that test fails, to tell an exit over the
    // top from the others.
    Visibility::ScreenVisibility where = Visibility::ScreenVisibility::undefined;
    if (visibility->TestVisibility(where)) return;
    // A lobbed projectile above the top centre comes back down.
    if (rb != nullptr && rb->useGravity() &&
        where == Visibility::ScreenVisibility::centerTopOverflow)
        return;
    // Leaving the screen is no kill, so nothing is spawned from spawnOnDieTemplate.
    Die(false);
}

// Only the first call counts; later ones return false and start no second routine. The object
// itself stays active, since the routine still has to run on it, and the flag holds until
// PoolAwake.
bool Bullet::Die(bool killed) {
    if (isDead_) return false;
    isDead_ = true;
    if (rb != nullptr) rb->SetIsKinematic(true);
    if (sRenderer != nullptr) sRenderer->SetEnabled(false);
    if (bulletCollider != nullptr) bulletCollider->SetEnabled(false);
    StartRoutine(DeathRoutine(killed));
    return true;
}

engine::Routine Bullet::DeathRoutine(bool killed) {
    // Hits of the same frame are delivered first.
    co_await engine::EndOfFrame{};
    // The combo is judged before the death listeners run, while the bullet's record of delivered
    // effects is still as the hits left it.
    if (ComboController* combo = ComboController::Instance()) combo->EvaluateDeathBullet(this);
    OnDeath.Raise(gameObject(), killed);
    if (killed && spawnOnDieTemplate != nullptr)
        Pool::Instantiate(*spawnOnDieTemplate, transform()->position(),
                          engine::Quaternion::identity());
    // Reported before the delay, so destroyDelay keeps the object around without keeping the
    // bullet in the count.
    GameEventDispatcher::BulletDeath(gameObject());
    if (destroyDelay > 0) co_await engine::WaitForSeconds(destroyDelay);
    Pool::Destroy(gameObject());
}

// A bullet that delivered nothing costs the combo, and one without a controller counts as such.
// The ignore flag overrules both.
bool Bullet::IsComboLossBullet() {
    if (ignoreMissCombo) return false;
    auto* controller = GetComponent<EffectDealersController>();
    return controller == nullptr || !controller->effectsDelivered();
}

// ---- ScatterBullet

void ScatterBullet::PoolAwake(bool firstTime) {
    Bullet::PoolAwake(firstTime);
    // Forgets the last shot's pellets, since OnPelletDeath ends this shot when the list runs
    // empty.
    pellets.clear();
    pelletHandlers_.clear();
    effectDealt = false;
}

void ScatterBullet::Shoot(engine::Vector3 velocity) {
    Bullet::Shoot(velocity);
    // The base call has already done the turn and the sound with the real velocity. The carrier
    // then stays where it is while its pellets fly.
    if (rb != nullptr) rb->SetVelocity(engine::Vector3::zero());
    // Without pellets nothing would ever end the shot.
    if (pelletTemplate == nullptr || pelletsCount <= 0) {
        Die(false);
        return;
    }
    const float speed = velocity.magnitude();
    const float a = scatterAmplitude * kDegToRad;
    // The arc is cut into equal slices and one random shift, less than or equal to a slice, moves
    // all pellets together. An amplitude of 30 with 3 pellets gives slices of 10 degrees; a shift
    // of 4 puts them at -11, -1 and 9 from the aim, inside the arc of -15 to 15.
    const float step = a / static_cast<float>(pelletsCount);
    float angle = std::atan2(velocity.y, velocity.x) - a / 2 + engine::Random::Range(0.0f, step);
    auto* dealer = GetComponent<DamageEffectDealer>();
    auto* controller = GetComponent<EffectDealersController>();
    for (int32_t i = 0; i < pelletsCount; ++i) {
        engine::GameObject* pellet = Pool::Instantiate(*pelletTemplate, transform()->position(),
                                                       engine::Quaternion::identity());
        if (pellet == nullptr) continue;
        if (auto* pelletController = pellet->GetComponent<EffectDealersController>())
            pelletController->Register(dealer);
        auto* pelletBullet = pellet->GetComponent<Bullet>();
        // Only pellets with a Bullet are listed, and only these keep the carrier alive; another
        // kind flies on without being waited for.
        if (pelletBullet != nullptr) pellets.emplace_back(pelletBullet);
        if (controller != nullptr) controller->LinkDealers(pellet);
        // Not launched through Shoot: pellets make no sound and do not turn.
        if (auto* body = pellet->GetComponent<engine::Rigidbody>())
            body->SetVelocity({speed * std::cos(angle), speed * std::sin(angle), 0});
        angle += step;
    }
    // The ids are stored by instance so that OnPelletDeath can find the one handler that belongs
    // to the pellet it is told of.
    for (const auto& pellet : pellets)
        pelletHandlers_[pellet->gameObject()->GetInstanceID()] = pellet->RegisterToOnDeathEvent(
            [this](engine::GameObject* p, bool k) { OnPelletDeath(p, k); }, this);
    // Covers the case in which no listed pellet could be made, where no pellet death would come to
    // end the carrier.
    if (pellets.empty()) Die(false);
}

// Takes a dead pellet out of the shot and notes whether it delivered an effect. One success among
// the pellets is enough, and later misses do not clear it. The last pellet to go ends the carrier.
void ScatterBullet::OnPelletDeath(engine::GameObject* pellet, bool /*killed*/) {
    auto* pelletBullet = pellet->GetComponent<Bullet>();
    if (auto* pelletController = pellet->GetComponent<EffectDealersController>()) {
        // Undoes the Register call made in Shoot, so the pellet does not carry this shot's dealer
        // into its next use.
        pelletController->Unregister(GetComponent<DamageEffectDealer>());
        effectDealt = effectDealt || pelletController->effectsDelivered();
    }
    // Pellets are reused by other shots: take the handler off again.
    auto handler = pelletHandlers_.find(pellet->GetInstanceID());
    if (handler != pelletHandlers_.end()) {
        if (pelletBullet != nullptr) pelletBullet->UnregisterToOnDeathEvent(handler->second);
        pelletHandlers_.erase(handler);
    }
    std::erase_if(pellets, [pelletBullet](const engine::Ref<Bullet>& p) {
        return p == nullptr || p.get() == pelletBullet;
    });
    if (pellets.empty()) Die(false);
}

// ---- BulletWarrior

void BulletWarrior::Shoot(engine::Vector3 velocity) {
    // Makes the spin fit the throw: to the right it must turn clockwise, to the left
    // counterclockwise. A spin of 360 with an x velocity of 5 becomes -360, and with -5 it stays.
    // Comparing signs, rather than flipping each time, keeps this right for a spin already turned
    // by an earlier shot.
    if (auto* spin = GetComponent<Rotation>();
        spin != nullptr && Sign(spin->rotationVelocity.z) == Sign(velocity.x))
        spin->rotationVelocity = spin->rotationVelocity * -1.0f;
    Bullet::Shoot(velocity);
}

// ---- BulletBobbySimpleBird

void BulletBobbySimpleBird::Update() {
    // May end the bullet for leaving the screen, which is why isDead is tested after it and not
    // before.
    Bullet::Update();
    if (hatched_ || isDead() || rb == nullptr) return;
    const engine::Vector3 v = rb->velocity();
    // Hatches once it falls or slows below a speed of 1. A velocity of (0, 3) flies on, while (2,
    // -0.1) and (0, 0.5) both hatch.
    if (v.sqrMagnitude() >= 1 && v.y >= 0) return;
    hatched_ = true;
    if (simpleBirdTemplate != nullptr) {
        engine::GameObject* bird = Pool::Instantiate(*simpleBirdTemplate, transform()->position(),
                                                     engine::Quaternion::identity());
        // Sends the new bird straight into a dive. If no avatar can be targeted, Attack returns
        // false and the bird is left to roam.
        if (auto* strategy =
                bird != nullptr ? bird->GetComponent<BirdRndAttackStrategy>() : nullptr)
            strategy->Attack();
    }
    Die(false);
}

// ---- MissileWithTarget

void MissileWithTarget::Awake() {
    Bullet::Awake();
    ShowCrosshair(false);
    rbody = GetComponent<engine::Rigidbody>();
    // Added once, in Awake, and kept over reuse. It clears the crosshair and the bird listener at
    // the moment of death, ahead of the pool's own clean-up, which may come later by destroyDelay.
    RegisterToOnDeathEvent(
        [this](engine::GameObject*, bool) {
            ShowCrosshair(false);
            StopListening();
        },
        this);
}

void MissileWithTarget::Shoot(engine::Vector3 velocity) {
    Bullet::Shoot(velocity);
    FaceVelocity();
}

// Turns the missile's up axis along its flight, hence the 90 degrees taken off: flying straight up
// gives an angle of 90 and a rotation of 0. At a standstill there is no direction, so the last
// rotation stays.
void MissileWithTarget::FaceVelocity() {
    if (rbody == nullptr) return;
    const engine::Vector3 v = rbody->velocity();
    if (v.sqrMagnitude() <= 0) return;
    transform()->SetRotation(
        engine::Quaternion::Euler(0, 0, std::atan2(v.y, v.x) * kRadToDeg - 90.0f));
}

void MissileWithTarget::LateUpdate() {
    if (IsDead() || rbody == nullptr) return;
    const float dt = engine::Time::deltaTime();
    // Flies unguided until launchTime, then searches in the frame that crosses it. The timer stops
    // there, so there is one search per flight, and a missile that finds nothing flies straight
    // on.
    if (launchTimer < launchTime) {
        launchTimer += dt;
        if (launchTimer >= launchTime) FindTarget();
    }
    if (target != nullptr) {
        rotationSpeed += rotationAcelaration * dt;
        engine::Vector3 v = rbody->velocity();
        const engine::Vector3 toTarget = target->position() - transform()->position();
        // Measured from the up axis, which FaceVelocity set to the flight direction. With 30
        // degrees left, a rotationSpeed of 2 and a frame of 0.02 seconds, the turn is 30 * min(30,
        // 0.04) = 1.2 degrees.
        const float angle = AngleBetween(transform()->up(), toTarget);
        // A positive z of the cross product means the target lies to the left, so the turn is
        // counterclockwise.
        const float sign = Sign(engine::Vector3::Cross(v, toTarget).z);
        // Proportional to the angle left, and sharper the longer the missile flies.
        v = RotateZ(v, angle * sign * std::min(angle, rotationSpeed * dt));
        // Moves the speed part of the way to targetSpeed and keeps the new direction. From 10
        // toward 20 with a factor of 0.1 it becomes 11. The factor applies per frame, not per
        // second.
        v = v + (v.normalized() * targetSpeed - v) * std::clamp(acelerationFactor, 0.0f, 1.0f);
        rbody->SetVelocity(v);
        PlaceCrosshair();
    }
    FaceVelocity();
}

// Picks the bird that needs the smallest turn, whatever its distance: one dead ahead far away wins
// over a close one at 40 degrees. On equal angles the earlier in the list stays.
void MissileWithTarget::FindTarget() {
    GameManager* manager = GameManager::Instance();
    const engine::Vector3 v = rbody != nullptr ? rbody->velocity() : engine::Vector3::up();
    float best = 0;
    engine::Transform* found = nullptr;
    if (manager != nullptr)
        for (const auto& bird : manager->birdsInGame) {
            if (bird == nullptr) continue;
            const float angle =
                AngleBetween(v, bird->transform()->position() - transform()->position());
            if (found == nullptr || angle < best) {
                found = bird->transform();
                best = angle;
            }
        }
    target = found;
    if (found == nullptr) {
        ShowCrosshair(false);
        return;
    }
    ShowCrosshair(true);
    PlaceCrosshair();
    // Needed because the target is a plain part of a bird that may die first; OnBirdDeath then
    // lets go of it.
    GameEventDispatcher::OnBirdDeath.Add(this, &MissileWithTarget::OnBirdDeath);
    listening_ = true;
    engine::Audio::PostEvent(SFX_TARGET_FOUND, gameObject());
}

// Deaths of other birds are ignored. When the target dies no new one is sought, and the missile
// keeps its last course.
void MissileWithTarget::OnBirdDeath(engine::GameObject* bird, bool /*killed*/) {
    if (target == nullptr || bird != target->gameObject()) return;
    StopListening();
    target = nullptr;
    ShowCrosshair(false);
}

// Death, the pool and destruction can each call this for the same flight; the flag lets only the
// first one remove the listener.
void MissileWithTarget::StopListening() {
    if (!listening_) return;
    GameEventDispatcher::OnBirdDeath.Remove(this, &MissileWithTarget::OnBirdDeath);
    listening_ = false;
}

// Shown, it stands alone in the world on the target; hidden, it rides on the missile.
void MissileWithTarget::ShowCrosshair(bool show) {
    if (crosshair == nullptr) return;
    if (show) {
        crosshair->SetParent(nullptr, true);
        crosshair->gameObject()->SetActive(true);
    } else {
        crosshair->gameObject()->SetActive(false);
        crosshair->SetParent(transform(), false);
    }
}

// Called each guided frame, because the crosshair is not attached to the bird and would stay
// behind. The identity rotation keeps it upright.
void MissileWithTarget::PlaceCrosshair() {
    if (crosshair == nullptr || target == nullptr) return;
    crosshair->SetPositionAndRotation(target->position(), engine::Quaternion::identity());
}

// Returns the missile to its unlaunched state. Without the timer reset a reused missile would
// never search, and it would start with the turning speed gathered in its last flight.
void MissileWithTarget::PoolOnDestroy() {
    ShowCrosshair(false);
    StopListening();
    rotationSpeed = 0;
    launchTimer = 0;
    target = nullptr;
}

void MissileWithTarget::OnDestroy() {
    StopListening();
    // A crosshair left in the world would outlive its missile.
    if (crosshair != nullptr && crosshair->parent() != transform())
        engine::Destroy(crosshair->gameObject());
}

// ---- DelayedDeath

void DelayedDeath::Update() {
    // Counts down in game time and returns the object to the pool in the frame that reaches zero.
    delay -= engine::Time::deltaTime();
    if (delay > 0) return;
    // Read before the component is destroyed, so the pool call does not depend on it.
    engine::GameObject* go = gameObject();
    engine::Destroy(this);
    Pool::Destroy(go);
}

// Removes the countdown when the object goes back to the pool by another way, so it does not run
// on in the object's next use.
void DelayedDeath::PoolOnDestroy() { engine::Destroy(this); }
