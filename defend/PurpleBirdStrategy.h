#pragma once

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/MoveObjective.h"
#include "defend/Teleport.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class AvatarCapturer;
class ScreenAutoKill;

// Dives in a zig-zag of diagonal legs, timing a turn so the next leg runs through its target
// avatar; climbs away in zig-zag with an avatar it caught. A teleporter sends it back to where it
// came in.
class PurpleBirdStrategy : public BaseStrategy, public IPoolable, public ITeleport {
public:
    engine::Ref<LoopeableMoveObjective> flyObjective;
    float visualSpeed = 1;
    engine::Vector2 flySegmentLenghtRange{1, 4};
    engine::Vector2 escapeSegmentLenghtRange{1, 4};
    engine::Ref<ScreenAutoKill> screenAutoKill;
    engine::Vector3 prevDir;
    bool escaping = false;
    engine::Ref<AvatarCapturer> avatarCapturer;
    engine::Ref<Avatar> targetAvatar;
    engine::Vector3 startPosition;

    void Abort() override;
    void TeleportToPosition(engine::Vector3 pos) override;
    // The end of the next leg from where the bird is now; sets prevDir.
    engine::Vector3 NextWaypoint();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetNextWaypoint();
    void OnAvatarCaptured(Avatar* avatar, engine::GameObject* bird);
};
