#pragma once

#include <limits>

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/MoveObjective.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

class AvatarCapturer;
class EnemiesFlightArea;

// The common bird: roams the flight area point to point; once a second, unless the cooldown
// shared by all such birds runs, it may dive at a random avatar; it escapes with one it caught.
// Aligned so that what a frame's step reads of it lies in one line.
class alignas(64) BirdRndAttackStrategy : public BaseStrategy, public IPoolable {
public:
    // What a frame's step reads, together at the front: most frames it finds the shared
    // cooldown running and reads nothing else.
    bool enabledAttack = true;
    bool attacking = false;
    bool aborted = false;
    // Seconds between attacks of all such birds together.
    float attackCooldown = 1;
    // Multiplies the chance, and divides the cooldown, in a wave zone.
    float waveAtkProbMultiplier = 1.5f;
    // Time gathered toward the next roll.
    float timer = 0;
    // The chance per roll, fixed when the bird starts.
    float usingAttackProbability = 0;
    engine::Ref<AvatarCapturer> capturer;

    // Game time of the last attack start or capture by any bird of this kind.
    static inline float lastAttackTime = std::numeric_limits<float>::lowest();
    // Chance per roll.
    float attackProbability = 0.2f;
    float initialAggressiveness = 1;
    float aggressivenessIncrement = 0.1f;
    engine::Ref<MoveObjective> flyAwayObjective;
    engine::Ref<TargetedMoveObjective> avatarCaptureObjective;
    engine::Ref<MoveObjective> escapeObjective;
    engine::Ref<LoopeableMoveObjective> flyAreaObjective;
    float visualSpeed = 1;
    // Seconds of roaming before escaping, for a bird started by KeepMoving.
    float returnFlyTime = 4;
    engine::Ref<EnemiesFlightArea> enemiesFlighArea;
    engine::Ref<Avatar> targetAvatar;

    GAME_DESIGN_PARAMS(BirdRndAttackStrategy, GD_FIELD(attackCooldown, "ENEMIES", ""),
                       GD_FIELD(attackProbability, "ENEMIES", ""),
                       GD_FIELD(waveAtkProbMultiplier, "ENEMIES", ""),
                       GD_FIELD(initialAggressiveness, "GAME", ""),
                       GD_FIELD(aggressivenessIncrement, "GAME", ""));

    // Starts a dive; false when no avatar can be targeted.
    bool Attack();
    // For a bird that brings an avatar back or carries the unlock gem: roams for returnFlyTime,
    // then escapes.
    void KeepMoving();
    void Abort() override;

    float Aggressiveness() const;
    // The chance per roll this bird would fix now.
    float AttackProbabilityNow() const;
    // The shared cooldown is over.
    bool CooldownOver() const;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    static bool InWaveZone();
    void RoamToNextPoint();
    void OnAvatarCaptured(Avatar* avatar, engine::GameObject* bird);
    engine::Routine KeepMovingRoutine();
};
