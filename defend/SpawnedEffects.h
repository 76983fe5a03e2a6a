#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/Pool.h"
#include "core/Visibility.h"
#include "defend/IKillable.h"
#include "defend/Spawner.h"
#include "engine/AnimationCurve.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}

// What a projectile leaves behind (an explosion, a burning copy, a bolt): it lives a set time or
// until it leaves the view, and counts as a projectile in flight until it dies.
class BulletSpawnedEffect : public engine::Component,
                            public ISpawneable,
                            public IPoolable,
                            public IKillable {
public:
    // Seconds; 0 or less: no time limit.
    float lifetime = 0;
    std::string soundEventOnDie;
    float destroyDelay = 0.1f;
    float t = 0;
    const engine::Template* spawnOnDieTemplate = nullptr;
    bool checkVisibilityForDie = true;
    engine::Event<> onSpawnEvet;
    engine::Event<> onDieEvet;
    DeathEvent OnDeath;
    engine::Ref<Visibility> visibility;
    std::vector<engine::Ref<engine::Collider>> myColliders;

    bool IsDead() final { return isDead_; }
    bool Die(bool killed) override;
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                             const engine::Object* owner) final {
        return OnDeath.AddListener(std::move(callback), owner);
    }
    void UnregisterToOnDeathEvent(engine::HandlerId id) final { OnDeath.RemoveListener(id); }
    void Spawn(Spawner& /*spawner*/) override { onSpawnEvet.Raise(); }

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

    GAME_DESIGN_PARAMS(BulletSpawnedEffect, GD_FIELD(lifetime, "DEFEND", ""));

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine ReturnRoutine();

    bool isDead_ = false;
};

// Sets off an explosion where its body dies as a kill.
class ExplosionTrigger : public engine::Component {
public:
    engine::Ref<engine::GameObject> body;
    const engine::Template* bulletExplosionTemplate = nullptr;
    const engine::Template* visualEffect = nullptr;
    engine::Vector3 cameraShakeAmp;
    engine::Vector3 cameraShakeFreq;
    engine::Vector3 cameraShakeDecay;

    void Explode();

protected:
    void Awake() override;

private:
    void OnDeath(engine::GameObject* object, bool killed);
};

// Grows and shrinks along its curve, then dies (or goes back to the pool).
class Explosion : public engine::Component, public IPoolable {
public:
    float duration = 1;
    engine::AnimationCurve shockWaveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float t = 0;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Update() override;
};

// Fires a fan of fragments around its body's direction of flight where the body dies as a kill.
class FragmentationTrigger : public engine::Component, public IPoolable {
public:
    engine::Ref<engine::GameObject> body;
    const engine::Template* bulletFragmentTemplate = nullptr;
    // Degrees, 0 to 360.
    float fragmentationAmplitude = 360;
    int32_t fragments = 6;
    float fragmentationForce = 1;
    float gravityCounterFactor = 1;
    bool copyRotation = false;
    engine::Ref<engine::Rigidbody> bulletRB;
    // The body's velocity at each of the last physics steps, oldest first.
    std::deque<engine::Vector3> velocities;

    void Fragment();
    // The unit direction of the kept velocities; empties the queue.
    engine::Vector3 GetImpactDirection();

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

protected:
    static constexpr size_t KEPT_VELOCITIES = 10;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    virtual void OnDeath(engine::GameObject* object, bool killed);
};

// Drops a burst every `fragmentsDistance` travelled instead of one at the body's death.
class FragmentationContinuousPerDistance : public FragmentationTrigger {
public:
    float fragmentsDistance = 1;
    float startDelay = 0;
    float dist = 0;
    engine::Vector3 lastPos;

    void PoolStart(bool firstTime) override;

protected:
    void Update() override;
    void OnDeath(engine::GameObject* /*object*/, bool /*killed*/) override {}
};
