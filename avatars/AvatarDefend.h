#pragma once

#include <cstdint>
#include <string>

#include "avatars/AvatarState.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
}
class AnimationMove;
class AvatarMotion;
class Tower;

// The avatar's behaviour in the defend phase, with its sub-state: a bird may grab it; when the bird
// lets go (or limbo drops it back) it falls past the tower top, waits out of sight, climbs up the
// tower and walks back to its slot. Climbs of different avatars start at least a second apart.
class AvatarDefend : public AvatarState {
public:
    enum class States : int32_t {
        Normal = 0,
        Captured = 1,
        Falling = 2,
        Climbing = 3,
        Repositioning = 4
    };

    // Least time between the starts of two climbs.
    static constexpr float RESPAWN_INTERVAL = 1.0f;
    static inline float lastRespawnTime = 0;

    float fallSpeed = 4;
    float runSpeed = 4;
    engine::Ref<engine::Transform> finalClimbRef;
    // Replaced on entry by the avatar's settings.
    float climbDelay = 3;
    engine::Ref<AnimationMove> animationMove;
    engine::Ref<AvatarMotion> avatarMotion;
    States currentState = States::Normal;
    // Game time of the last climb back.
    float lastRepositionTime;

    AvatarDefend();

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    std::string_view Name() const override { return "AvatarDefend"; }

    // A bird holds the avatar.
    bool Captured() const { return currentState == States::Captured; }
    bool ReadyToAttack() const { return currentState == States::Normal; }
    bool ReadyToChangeState() const {
        return currentState == States::Normal || currentState == States::Falling;
    }
    // An avatar that has just climbed back cannot be taken for a while.
    bool IsTargetable() const;

    // `bird` is none when limbo takes it back quietly.
    void CaptureAvatar(engine::GameObject* bird, bool quiet);
    void FallAndClimb();
    // Back on the slot at once, able to shoot and be hit.
    void Reset();
    void OnTowerHeightChanged(Tower* tower);
    void KillAvatar();

    // "Climb" and the section number after the top one, with at least two digits.
    static std::string ClimbStateName(int32_t lastSectionIndex);

private:
    engine::Routine FallAndClimbRoutine();
    engine::Routine FallRoutine();
    engine::Routine ClimbRoutine();
    engine::Routine RepositionRoutine();
    void SetWeaponEnabled(bool on, bool rest);
    void SetBool(const char* name, bool value);

    engine::HandlerId fallHandler_ = 0;
    // The fall found no free slot and sent the avatar back to limbo.
    bool backToLimbo_ = false;
};
