#pragma once

#include <cstdint>

#include "core/Pool.h"
#include "defend/EffectReceivers.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class Bullet;
class IKillable;
class Life;

// Shared by the receivers here: the component's own enabled flag, switched on again when the
// object returns to the pool. They take no per-frame step, so the engine's walk leaves them out.
template <class... Interfaces>
class PooledReceiver : public engine::Component, public IPoolable, public Interfaces... {
public:
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override { engine::Component::SetEnabled(true); }
};

// Damage to the object's life.
class DamageEffectReceiver : public PooledReceiver<IDamageReceiver> {
public:
    engine::Ref<Life> life;

    bool TakeDamage(float damage) override;

protected:
    void Awake() override;
};

// The object (or the nearest parent that can die) dies.
class DeathEffectReceiver : public PooledReceiver<IDeathReceiver> {
public:
    IKillable* life = nullptr;

    bool Die(bool killed) override;

protected:
    void Awake() override;
};

// Takes fatigue and does nothing with it.
class FatigueEffectReceiver : public engine::Component, public IFatigueReceiver {
public:
    void TakeFatigue(float /*amount*/) override {}
    void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
    bool IsEnabled() override { return enabled(); }
};

// On a projectile: it dies when an armoured object destroys it; a bounce changes nothing.
class BulletDestroyEffectReceiver : public PooledReceiver<IBulletDestroyReceiver> {
public:
    engine::Ref<Bullet> bullet;

    void DestroyBullet(bool quiet) override;
    void Bounce(engine::GameObject* /*other*/) override {}

protected:
    void Awake() override;
};

// On a projectile that bounces from bird to bird: at each bounce it turns towards the nearest
// other bird in reach, until its hits run out.
class MultitargetBulletDestroyEffectReceiver : public PooledReceiver<IBulletDestroyReceiver> {
public:
    engine::Ref<Bullet> bullet;
    // Search radius for the next bird.
    float radio = 3;
    // Spawned at every bounce, in the projectile's chain.
    const engine::Template* impactTemplate = nullptr;
    // Bounces allowed; 0 or less ends the projectile at its first hit.
    int32_t maxHits = 3;
    int32_t hitsCounter = 0;
    engine::Ref<engine::GameObject> lastOtherGO;

    void DestroyBullet(bool quiet) override;
    void Bounce(engine::GameObject* other) override;
    void PoolOnDestroy() override;

    GAME_DESIGN_PARAMS(MultitargetBulletDestroyEffectReceiver, GD_FIELD(maxHits, "DEFEND", ""));

protected:
    void Start() override;

private:
    engine::Routine ReAim(engine::Ref<engine::GameObject> other);
};

// Lets its object die from any damage, fire, freeze or crow hit.
class DeathByAnyEffectReceiver
    : public PooledReceiver<IFireReceiver, IDamageReceiver, IFreezeReceiver, ICrowReceiver> {
public:
    IKillable* life = nullptr;

    bool TakeDamage(float damage) override;
    bool Burn(bool& killed, FireEffectDealer* dealer) override;
    void ResetDealer(EffectDealer* /*dealer*/) override {}
    bool Freeze(float amount, bool& killed) override;
    bool Freeze(float amount, bool& killed, EffectDealer* dealer) override;
    bool ReceiveOtherEffectDealer(EffectDealer* dealer) override;
    void Unfreeze() override {}
    bool IsFreezed() override { return false; }
    bool Die(bool killed, std::optional<engine::WorldSprite>& sprite) override;

protected:
    void Start() override;

private:
    void DieKilled();
};
