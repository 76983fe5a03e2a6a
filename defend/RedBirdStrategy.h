#pragma once

#include "core/Pool.h"
#include "defend/BaseStrategy.h"
#include "defend/MoveObjective.h"
#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

class AvatarCapturer;

// Enters beside and above an avatar, on the outer side, and swoops through it on a circular arc
// whose lowest point is the capture point; then escapes.
class RedBirdStrategy : public BaseStrategy, public IPoolable {
public:
    engine::Ref<TargetedMoveObjective> entryObjective;
    engine::Ref<TargetedMoveObjective> captureObjective;
    engine::Ref<TargetedMoveObjective> escapeObjective;
    // The bird's art, mirrored for a bird that comes in from the left.
    engine::Ref<engine::Transform> artTransform;
    float visualSpeed = 1;
    float minCaptureRadius = 1;
    float maxCaptureRadius = 4;
    engine::Ref<AvatarCapturer> capturer;
    engine::Ref<Avatar> targetAvatar;
    engine::Ref<engine::Animator> animator;
    engine::Vector3 targetCapturePosition;
    engine::Vector3 entryTargetPosition;

    // A red bird keeps to its arc and escape whatever happens.
    void Abort() override {}

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;

private:
    void OnEntryReached();
    void OnArcEnded();
};
