#pragma once

#include <vector>

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/IShooter.h"
#include "defend/MoveObjective.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class EnemiesFlightArea;
class Life;
class Mover;

// The boss roams the flight area and fires at the points it reaches; when it goes, every bird
// that came while it lived goes with it. It lives through the pool's calls, as every bird does.
class BossStrategy : public BaseStrategy, public IPoolable {
public:
    // Seconds of the entrance, without a shot.
    static constexpr float INTRO_TIME = 4;

    engine::Ref<TargetedMoveObjective> flyAreaObjective;
    engine::Ref<IShooter> weapon;
    engine::Ref<Mover> mover;
    engine::Ref<Life> life;
    bool shooting = false;
    // The birds spawned while the boss lives, each once.
    std::vector<engine::Ref<engine::GameObject>> birds;
    engine::Ref<EnemiesFlightArea> enemiesFlighArea;

    // The boss dies, not counted as a kill.
    void Abort() override;
    // Stops, fires once and flies on.
    engine::Routine ShootingPause();

    void PoolAwake(bool /*firstTime*/) override {}
    // Comes in: the entrance, the roaming and the listening for birds begin.
    void PoolStart(bool firstTime) override;
    // Goes: the birds of its life go with it.
    void PoolOnDestroy() override;

protected:
    void Awake() override;

private:
    engine::Routine Intro();
    void OnWaypointReached();
    void FlyToRandomPoint();
    void OnBirdSpawn(engine::GameObject* bird);
    void OnBirdDeath(engine::GameObject* bird, bool killed);
    void OnOwnDeath(engine::GameObject* boss, bool killed);
    bool Alive() const;
};
