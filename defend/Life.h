#pragma once

#include "core/Pool.h"
#include "defend/IKillable.h"
#include "engine/Component.h"

// The health of birds and other destructible objects: it dies once and tells its listeners.
// Not built yet: health, damage and the bird lives; only dying and its event.
class Life : public engine::Component, public IPoolable, public IKillable {
public:
    // Raised at death with the object and whether the player killed it.
    DeathEvent OnDeath;

    bool IsDead() override { return dead_; }
    bool Die(bool killed) override;
    engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                             const engine::Object* owner) override {
        return OnDeath.AddListener(std::move(callback), owner);
    }
    void UnregisterToOnDeathEvent(engine::HandlerId id) override { OnDeath.RemoveListener(id); }

    void PoolAwake(bool /*firstTime*/) override { dead_ = false; }
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override {}

private:
    bool dead_ = false;
};
