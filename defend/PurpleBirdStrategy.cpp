/*
 * Flies a bird down the screen in zig-zag legs and, once it has caught an avatar, back up the same
 * way. NextWaypoint picks a leg's end from the current position and the last heading, and
 * SetNextWaypoint hands it to the fly objective with itself as the callback, which chains the
 * legs. While diving, a leg may be cut so that the following one leads through an avatar. The
 * capture event turns the dive into an escape.
 */
#include "defend/PurpleBirdStrategy.h"

#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "core/GameEventDispatcher.h"
#include "core/ScreenAutoKill.h"
#include "defend/Mover.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

using engine::Vector2;
using engine::Vector3;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float Uniform(engine::RandomGenerator& random, Vector2 range) {
    return static_cast<float>(range.x + (range.y - range.x) * random.NextDouble());
}

} // namespace

void PurpleBirdStrategy::Awake() {
    avatarCapturer = GetComponentInChildren<AvatarCapturer>(true);
    screenAutoKill = GetComponent<ScreenAutoKill>();
}

void PurpleBirdStrategy::OnEnable() {
    GameEventDispatcher::OnAvatarCaptured.Add(this, &PurpleBirdStrategy::OnAvatarCaptured);
}

void PurpleBirdStrategy::OnDisable() {
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &PurpleBirdStrategy::OnAvatarCaptured);
}

void PurpleBirdStrategy::PoolAwake(bool /*firstTime*/) {
    // Stays off during the dive; the capture turns it on.
    if (screenAutoKill != nullptr) screenAutoKill->SetEnabled(false);
    prevDir = Vector3::zero();
    escaping = false;
    targetAvatar.Reset();
}

void PurpleBirdStrategy::PoolStart(bool /*firstTime*/) {
    SetNextWaypoint();
    if (flyObjective != nullptr) flyObjective->Activate(-1);
    startPosition = transform()->position();
}

void PurpleBirdStrategy::SetNextWaypoint() {
    if (flyObjective == nullptr) return;
    flyObjective->SetTargetPosition(NextWaypoint(), [this] { SetNextWaypoint(); });
}

Vector3 PurpleBirdStrategy::NextWaypoint() {
    const Vector3 p = transform()->position();
    // The first leg goes down and toward the middle of the screen.
    if (prevDir == Vector3::zero()) prevDir = Vector3(engine::Mathf::Sign(p.x), -1, 0).normalized();
    const float dx = prevDir.x;
    const float dy = prevDir.y;
    const float length =
        Uniform(random, escaping ? escapeSegmentLenghtRange : flySegmentLenghtRange);
    // The new leg mirrors the last one's x and keeps its y: after (0.7, -0.7) comes (-0.7, -0.7).
    Vector3 waypoint = p + Vector3(-dx, dy, 0) * length;
    float legForAnimation = length;
    if (!escaping) {
        if (targetAvatar == nullptr) targetAvatar = GetRandomAvatar();
        if (targetAvatar != nullptr) {
            Vector3 c = targetAvatar->transform()->position();
            if (const auto* capturer = GetComponent<AvatarCapturer>()) c -= capturer->captureOffset;
            // This leg's line against the line of the leg after it through the capture point.
            const Vector2 d1{-dx, dy};
            const Vector2 d2{dx, dy};
            const float denominator = Cross(d1, d2);
            bool taken = false;
            if (denominator != 0) {
                // Distance along this leg to the turn. With the bird at (0, 4) heading diagonally
                // down left and the capture point at (0, 2), the turn is at (-1, 3), from where
                // the next leg, diagonally down right, meets (0, 2).
                const float s = Cross(c.xy() - p.xy(), d2) / denominator;
                const Vector2 i = p.xy() + d1 * s;
                const float e = Vector3::Distance(p, Vector3(i.x, i.y, 0));
                legForAnimation = e;
                // The turn counts only if it lies below the bird, above the capture point and
                // nearer than the longest fly leg.
                if (i.y > c.y && e < flySegmentLenghtRange.y && i.y < p.y) {
                    waypoint = Vector3(i.x, i.y, 0);
                    taken = true;
                }
            }
            // No usable turn toward this avatar, so the next leg draws one afresh.
            if (!taken) targetAvatar.Reset();
        }
    }
    // A zero-length leg leaves the flap speed as it was.
    if (legForAnimation > 0) SetAnimatorFloat("VisualSpeed", visualSpeed / legForAnimation);
    SetAnimatorTrigger("Flap");
    prevDir = Vector3(-dx, dy, 0);
    return waypoint;
}

void PurpleBirdStrategy::OnAvatarCaptured(Avatar* avatar, engine::GameObject* /*bird*/) {
    if (avatarCapturer == nullptr || avatar == nullptr || avatarCapturer->GetAvatar() != avatar)
        return;
    // NextWaypoint mirrors x again, so reversing both axes here keeps the sideways heading and
    // flips only the vertical: a dive along (0.7, -0.7) becomes a climb along (0.7, 0.7).
    prevDir = -prevDir;
    escaping = true;
    SetNextWaypoint();
    if (screenAutoKill != nullptr) screenAutoKill->SetEnabled(true);
}

void PurpleBirdStrategy::TeleportToPosition(Vector3 /*pos*/) {
    // Sent back to where it came in, whatever the portal's exit.
    targetAvatar.Reset();
    // Done first, since the next waypoint is measured from the transform's position.
    if (Mover* mover = GetComponent<Mover>()) mover->ResetMoverToPosition(startPosition);
    SetNextWaypoint();
    if (flyObjective != nullptr) flyObjective->Activate(-1);
}

void PurpleBirdStrategy::Abort() {
    // Counted as seen: one that already dived out of view is removed at once, not kept for good.
    PrepareForAbort();
}
