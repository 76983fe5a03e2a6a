#pragma once

#include <functional>

#include "engine/Event.h"

namespace engine {
class GameObject;
class Object;
} // namespace engine

// Anything that can die in the defend phase.
class IKillable {
public:
    using DeathEvent = engine::Event<engine::GameObject*, bool>;
    using DeathCallback = std::function<void(engine::GameObject*, bool)>;

    virtual ~IKillable() = default;
    virtual bool IsDead() = 0;
    // True when the object died now, false when it was already dead. `killed`: the death counts
    // as a kill by the player.
    virtual bool Die(bool killed) = 0;
    // The callback never runs after `owner` is destroyed; keep the id to unregister.
    virtual engine::HandlerId RegisterToOnDeathEvent(DeathCallback callback,
                                                     const engine::Object* owner) = 0;
    virtual void UnregisterToOnDeathEvent(engine::HandlerId id) = 0;
};
