#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine
class Life;

// Hangs the falling jar under its bird and lets it fall when the player shoots the bird down.
class TutorialVaseHolder : public engine::Component, public IPoolable {
public:
    const engine::Template* vasePrefab = nullptr;
    engine::Ref<engine::GameObject> vaseInstance;

    // The bird's death: a kill drops the jar, an escape takes it away.
    void Drop(engine::GameObject* dying, bool killed);

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override { Hang(); }

private:
    void Hang();

    // The bird's death handler of the last hang, so a reused bird calls one.
    engine::Ref<Life> life_;
    engine::HandlerId deathHandler_ = 0;
};
