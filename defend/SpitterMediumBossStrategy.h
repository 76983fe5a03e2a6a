#pragma once

#include <cstdint>

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/MoveObjective.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
struct AnimationEvent;
class Template;
} // namespace engine
class AreaSpawner;

// The spitter, a medium boss: it flies to the defend context and, each time its animation
// asks, spits a burst of birds that fly through an avatar and out to one side.
class SpitterMediumBossStrategy : public BaseStrategy, public IPoolable {
public:
    engine::Ref<TargetedMoveObjective> animatedObjective;
    const engine::Template* childTemplate = nullptr;
    engine::Ref<AreaSpawner> spawner;
    int32_t spawnCount = 10;
    // Scaled seconds between two spat birds.
    float spawnInterval = 0.07f;

    GAME_DESIGN_PARAMS(SpitterMediumBossStrategy, GD_FIELD(spawnCount, "ENEMIES", ""),
                       GD_FIELD(spawnInterval, "ENEMIES", ""));

    // The spitter dies, not counted as a kill.
    void Abort() override;
    // One burst; the spitter's animation calls it.
    void Shoot();
    // A random targetable avatar's position, or the defend context's when there is none.
    engine::Vector3 FindAvatarPosition();

    void PoolAwake(bool /*firstTime*/) override {}
    // One the pool hands out again sets off again; the first use is started by Start.
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override;
    // An event "Shoot" of its animation spits a burst.
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    void FlyToContext();
    engine::Routine SpitBurst();
    engine::Vector3 DefendContext() const;
};
