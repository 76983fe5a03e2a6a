#pragma once

#include <vector>

#include "core/Pool.h"
#include "defend/IKillable.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class Invincibility;

// The health of birds and other destructible objects: it takes damage, dies once, hides itself,
// tells its listeners and goes back to the pool after a delay.
class Life : public engine::Component, public IPoolable, public IKillable {
public:
    // Current health; the template's value is the full health.
    float health = 1;
    // Seconds between death and the return to the pool; below 0 counts as 0.
    float destroyDelay = 0;
    // Hidden at death and shown again on reuse; may be none.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // Spawned where the object was killed.
    const engine::Template* destroyParticlesTemplate = nullptr;

    engine::Event<engine::GameObject*> OnSpawn;
    // Raised at death with the object and whether the player killed it.
    DeathEvent OnDeath;
    // After every damage, with the health left.
    engine::Event<engine::GameObject*, float> OnDamageTaken;

    // Every collider of the object and its active children, and the invincibility components on
    // the object itself; switched off at death and on again on reuse.
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<Invincibility>> Invincibilities;
    // Seconds since death.
    float destroyTimer = 0;

    float TotalHealth() const { return totalHealth_; }
    bool isDead() const { return dead_; }

    bool IsDead() final { return dead_; }
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                             const engine::Object* owner) final {
        return OnDeath.AddListener(std::move(callback), owner);
    }
    void UnregisterToOnDeathEvent(engine::HandlerId id) final { OnDeath.RemoveListener(id); }

    // True when the life is dead afterwards.
    virtual bool DealDamage(float damage);
    virtual void Heal() { health = totalHealth_; }
    bool Die(bool killed) override;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

    GAME_DESIGN_PARAMS(Life, GD_FIELD(health, "DEFEND", ""));

protected:
    void Awake() override;
    // The return to the pool once the delay has passed. Sleeps while alive: a class that takes
    // more of this step calls CountDownToPool from its own instead.
    void Update() override;
    void CountDownToPool();

private:
    void TakeFullHealth();
    void SetCollidersAndInvincibilities(bool on);

    float totalHealth_ = 1;
    bool totalHealthTaken_ = false;
    bool dead_ = false;
};
