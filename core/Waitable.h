#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

class Life;

// Marks a pooled object the defend phase's exit waits for: it is in the game manager's list from
// each hand-out until its life dies or it goes back to the pool. A copy the pool did not make
// never registers.
class Waitable : public engine::Component, public IPoolable {
public:
    engine::Ref<Life> life;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void OnDestroy() override { Unsubscribe(); }

private:
    void OnDeath(engine::GameObject* sceneObject, bool killed);
    void Unsubscribe();
    void Unregister();

    engine::HandlerId deathHandler_ = 0;
};
