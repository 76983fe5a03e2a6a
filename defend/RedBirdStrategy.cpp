/*
 * Flies a red bird through entry, arc and escape, each objective being activated by the callback
 * of the one before. PoolStart chooses the avatar and fixes the points of the flight from where it
 * stands at that moment, so later movement of the avatar does not bend the course. With no avatar
 * to go for, the bird dies at once and not as a kill.
 */
#include "defend/RedBirdStrategy.h"

#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "core/ScreenAutoKill.h"
#include "defend/CircularMove.h"
#include "defend/Life.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

void RedBirdStrategy::Awake() {
    animator = GetComponentInChildren<engine::Animator>(true);
    capturer = GetComponent<AvatarCapturer>();
    if (transform()->position().x < 0 && artTransform != nullptr)
        artTransform->SetLocalScale({-1, 1, 1});
}

void RedBirdStrategy::PoolAwake(bool /*firstTime*/) {
    if (animator != nullptr) animator->SetFloat("VisualSpeed", visualSpeed);
    if (capturer != nullptr) capturer->SetEnabled(true);
}

void RedBirdStrategy::PoolStart(bool /*firstTime*/) {
    targetAvatar = GetRandomAvatar();
    // Drawn in any case, so the global sequence does not depend on whether there is a target.
    const float r = engine::Random::Range(minCaptureRadius, maxCaptureRadius);
    if (targetAvatar == nullptr) {
        if (auto* life = GetComponent<Life>()) life->Die(false);
        return;
    }
    const engine::Vector3 offset =
        capturer != nullptr ? capturer->captureOffset : engine::Vector3::zero();
    // Subtracting the offset puts the capture point, not the bird's own position, on the avatar.
    const engine::Vector3 c = targetAvatar->transform()->position() - offset;
    targetCapturePosition = c;
    // Equal steps sideways and up put the entry a quarter circle before the lowest point: for c =
    // (-2, 1) and r = 3 it is (-5, 4), with the circle's centre at (-2, 4).
    entryTargetPosition = {c.x < 0 ? c.x - r : c.x + r, c.y + r, c.z};
    if (entryObjective == nullptr) return;
    entryObjective->SetTargetPosition(entryTargetPosition, [this] { OnEntryReached(); });
    entryObjective->Activate(-1);
}

void RedBirdStrategy::OnEntryReached() {
    if (captureObjective == nullptr) return;
    if (auto* arc = captureObjective->GetComponent<CircularMove>()) {
        // Measured from where the bird really is, so the arc still meets the capture column if the
        // entry ended slightly off its target.
        arc->radius = std::fabs(targetCapturePosition.x - transform()->position().x);
        // A bird on the left swoops down and to the right, which is counterclockwise; one on the
        // right mirrors that.
        arc->clockwise = targetCapturePosition.x > 0;
    }
    captureObjective->SetTargetPosition(engine::Vector3::zero(), [this] { OnArcEnded(); });
    captureObjective->Activate(-1);
    if (auto* autoKill = GetComponent<ScreenAutoKill>()) autoKill->SetEnabled(true);
}

void RedBirdStrategy::OnArcEnded() {
    if (escapeObjective != nullptr) escapeObjective->Activate(-1);
}
