#pragma once

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/IShooter.h"
#include "defend/MoveObjective.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

class EnemiesFlightArea;

// Flies 45-degree diagonal legs inside the flight area, turning at right angles, and stops to
// shoot when a leg ends over an avatar's column.
class RangedAttackStrategy : public BaseStrategy, public IPoolable {
public:
    // Chance, at each leg's end, of picking an avatar to shoot at.
    float attackProbability = 0.2f;
    float initialAggressiveness = 1;
    float aggressivenessIncrement = 0.1f;
    engine::Ref<TargetedMoveObjective> flyAwayObjective;
    engine::Ref<LoopeableMoveObjective> flyAreaObjective;
    float visualSpeed = 1;
    engine::Vector2 moveSegmentLenghtRange{1, 4};
    engine::Ref<EnemiesFlightArea> flightArea;
    engine::Ref<Avatar> targetAvatar;
    // The bird's own weapon, on the bird or below it.
    engine::Ref<IShooter> weapon;
    bool aborted = false;
    // The direction of the previous leg.
    engine::Vector3 prevDir;

    GAME_DESIGN_PARAMS(RangedAttackStrategy, GD_FIELD(attackProbability, "ENEMIES", ""),
                       GD_FIELD(initialAggressiveness, "GAME", ""),
                       GD_FIELD(aggressivenessIncrement, "GAME", ""));

    void Abort() override;
    void PoolAwake(bool /*firstTime*/) override {}
    // A copy used again flies its legs again, its chance already scaled by the aggressiveness.
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}
    // The end of the next leg from where the bird is now; sets prevDir.
    engine::Vector3 NextWaypoint();

protected:
    void Start() override;

private:
    void StartFlying();
    void OnWaypointReached();
    void SetNextWaypoint();
    engine::Routine ShotRoutine();
};
