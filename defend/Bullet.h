#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Pool.h"
#include "core/Visibility.h"
#include "defend/IKillable.h"
#include "defend/IShooter.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

namespace engine {
class Template;
}

// The pooled projectile weapons launch: it flies with the velocity it was given, dies out of
// view, and on death reports to the combo counter, its listeners and the event bus before it
// goes back to the pool. What it does on contact is its effect dealers' business.
class Bullet : public engine::Component, public IShooteable, public IPoolable, public IKillable {
    // What every frame's step reads comes first, on the lines the step walk asks memory for
    // ahead of each step: a crowd's projectiles would otherwise wait on them one by one.
    bool isDead_ = false;
    bool partsFound_ = false;

public:
    bool checkVisibilityForDie = true;
    engine::Ref<Visibility> visibility;

    enum class BulletBounce : int32_t { none = 0, fromTop = 1, fromAnywhere = 2 };

    static constexpr const char* SHOOT_SFX_EVENT = "sfx_bullet_shoot";
    static constexpr const char* BULLET_SFX_GROUP = "bullet";

    // This projectile's value of the "bullet" sound switch; empty means no shot sound.
    std::string sfxBulletSwitch;
    float destroyDelay = 0;
    // Spawned where the projectile died killed.
    const engine::Template* spawnOnDieTemplate = nullptr;
    // A death never counts as a miss.
    bool ignoreMissCombo = false;
    DeathEvent OnDeath;
    BulletBounce bulletBounce = BulletBounce::none;
    bool rotateOnShoot = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::SpriteRenderer> sRenderer;
    engine::Ref<engine::Collider> bulletCollider;

    bool isDead() const { return isDead_; }

    void Shoot(engine::Vector3 velocity) override;
    bool IsDead() final { return isDead_; }
    // Starts the death once; false when already dead.
    bool Die(bool killed) override;
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                             const engine::Object* owner) final {
        return OnDeath.AddListener(std::move(callback), owner);
    }
    void UnregisterToOnDeathEvent(engine::HandlerId id) final { OnDeath.RemoveListener(id); }
    // Whether this projectile's death counts as a miss.
    virtual bool IsComboLossBullet();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void Update() override;

private:
    void FindParts();
    engine::Routine DeathRoutine(bool killed);
};

// Bursts into pellets at launch; it stays in flight until its last pellet has died, and is a
// miss only when no pellet delivered anything.
class ScatterBullet : public Bullet {
public:
    const engine::Template* pelletTemplate = nullptr;
    // Degrees, 0 to 360.
    float scatterAmplitude = 90;
    int32_t pelletsCount = 3;
    std::vector<engine::Ref<Bullet>> pellets;
    bool effectDealt = false;

    void Shoot(engine::Vector3 velocity) override;
    bool IsComboLossBullet() override { return !ignoreMissCombo && !effectDealt; }
    void PoolAwake(bool firstTime) override;

private:
    void OnPelletDeath(engine::GameObject* pellet, bool killed);

    std::unordered_map<int32_t, engine::HandlerId> pelletHandlers_;
};

// Flies straight for a moment, then turns towards the bird most in front of it and homes on it.
class MissileWithTarget : public Bullet {
public:
    static constexpr const char* SFX_TARGET_FOUND = "sfx_effect_robotin_aim";

    engine::Ref<engine::Transform> crosshair;
    float acelerationFactor = 0.4f;
    float targetSpeed = 16;
    float launchTime = 1;
    float rotationAcelaration = 1;
    float rotationSpeed = 0;
    float launchTimer = 0;
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::Transform> target;

    void Shoot(engine::Vector3 velocity) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FindTarget();
    void ShowCrosshair(bool show);
    void PlaceCrosshair();
    void StopListening();
    void OnBirdDeath(engine::GameObject* bird, bool killed);
    void FaceVelocity();

    bool listening_ = false;
};

// Spins against its horizontal direction of flight, whatever its template's spin sign.
class BulletWarrior : public Bullet {
public:
    void Shoot(engine::Vector3 velocity) override;
};

// A boss's egg: where it slows down or starts to fall it turns into a bird that dives at an
// avatar at once.
class BulletBobbySimpleBird : public Bullet {
public:
    // A bird with a `BirdRndAttackStrategy`.
    const engine::Template* simpleBirdTemplate = nullptr;

    void PoolOnDestroy() override { hatched_ = false; }

protected:
    void Update() override;

private:
    // Stands in for switching its own per-frame step off: the death routine it hosts must run.
    bool hatched_ = false;
};

// Returns its object to the pool after `delay` seconds, then removes itself.
class DelayedDeath : public engine::Component, public IPoolable {
public:
    float delay = 1;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Update() override;
};
