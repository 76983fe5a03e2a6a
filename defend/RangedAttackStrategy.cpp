/*
 * Flies the bird as an unbroken chain of legs: each waypoint goes to flyAreaObjective with a
 * callback, and that callback asks for the next one. NextWaypoint chooses a leg and may set
 * targetAvatar; OnWaypointReached reads that choice when the leg ends, shoots if the bird is
 * inside the area, and clears it before the next choice. prevDir carries the last direction from
 * leg to leg, which is what makes right-angle turns possible. Abort breaks the chain and sends the
 * bird off on flyAwayObjective.
 */
#include "defend/RangedAttackStrategy.h"

#include <cmath>

#include "avatars/Avatar.h"
#include "core/GameManager.h"
#include "defend/EnemiesFlightArea.h"
#include "defend/Mover.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

using engine::Vector3;

// The tolerance is on the squared length, so 1e-8 means within 0.0001; exact equality would miss
// diagonals that rounding made slightly different.
bool Same(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-8f; }

} // namespace

void RangedAttackStrategy::Start() {
    const GameManager* manager = GameManager::Instance();
    const int32_t level = manager != nullptr ? manager->DifficultyLevel() : 1;
    // Scales the chance in place, so it must run once per object; PoolStart leaves it alone. With
    // the defaults, level 3 gives 0.2 * (1 + 0.1 * 2) = 0.24.
    attackProbability *=
        initialAggressiveness + aggressivenessIncrement * static_cast<float>(level - 1);
    StartFlying();
}

void RangedAttackStrategy::PoolStart(bool firstTime) {
    if (firstTime) return; // Start has set off
    aborted = false;
    targetAvatar.Reset();
    prevDir = Vector3::zero();
    // Abort stops this objective's looping, so a reused copy has to turn it on again before the
    // activation in StartFlying.
    if (flyAreaObjective != nullptr) flyAreaObjective->looping = true;
    StartFlying();
}

void RangedAttackStrategy::StartFlying() {
    SetAnimatorFloat("VisualSpeed", visualSpeed);
    flightArea = EnemiesFlightArea::Instance();
    weapon = GetComponentInChildren<IShooter>(true);
    SetNextWaypoint();
    if (flyAreaObjective != nullptr) flyAreaObjective->Activate(-1);
}

void RangedAttackStrategy::SetNextWaypoint() {
    if (flyAreaObjective == nullptr) return;
    flyAreaObjective->SetTargetPosition(NextWaypoint(), [this] { OnWaypointReached(); });
}

Vector3 RangedAttackStrategy::NextWaypoint() {
    const Vector3 p = transform()->position();
    EnemiesFlightArea* area = flightArea.get();
    if (area == nullptr) return p;
    Vector3 dir;
    Vector3 waypoint;
    if (!area->Contains(p)) {
        // Back in along a diagonal, as far as the random point's projection on it.
        const Vector3 q = area->GetRndAreaPosition(random);
        const Vector3 toQ = q - p;
        // For toQ = (3, 1) the diagonal is (0.71, 0.71) and the projection 2.83, so the leg ends
        // at p + (2, 2).
        dir = Vector3(engine::Mathf::Sign(toQ.x), engine::Mathf::Sign(toQ.y), 0).normalized();
        if (Same(dir, -prevDir)) {
            // The leg would run straight back over the last one, so one axis is flipped to make it
            // a right-angle turn.
            if (toQ.x > toQ.y)
                dir.y = -dir.y;
            else
                dir.x = -dir.x;
        }
        waypoint = p + dir * Vector3::Dot(Vector3(toQ.x, toQ.y, toQ.z), dir);
    } else {
        if (random.NextDouble() < attackProbability) targetAvatar = GetRandomAvatar();
        if (targetAvatar == nullptr) {
            // A bird that starts inside has no previous leg: it takes a random diagonal.
            if (prevDir == Vector3::zero())
                prevDir = Vector3(random.NextDouble() < 0.5 ? -1.0f : 1.0f,
                                  random.NextDouble() < 0.5 ? -1.0f : 1.0f, 0)
                              .normalized();
            // Mirroring one axis of a diagonal turns it by 90 degrees: after (0.71, 0.71) comes
            // (-0.71, 0.71) or (0.71, -0.71).
            dir = random.NextDouble() < 0.5 ? Vector3(-prevDir.x, prevDir.y, 0)
                                            : Vector3(prevDir.x, -prevDir.y, 0);
            dir = dir.normalized();
            const auto length = static_cast<float>(
                moveSegmentLenghtRange.x +
                (moveSegmentLenghtRange.y - moveSegmentLenghtRange.x) * random.NextDouble());
            waypoint = p + dir * length;
            // Turns round only if that end lies inside. When both ends are outside the bird flies
            // out, and the next call brings it back through the branch above.
            if (!area->Contains(waypoint) && area->Contains(p - dir * length)) {
                dir = -dir;
                waypoint = p + dir * length;
            }
        } else {
            // A diagonal that ends in the avatar's column.
            const float dx = targetAvatar->transform()->position().x - p.x;
            // Using dx for both axes gives a diagonal towards the avatar's side; y is flipped if
            // that would continue or retrace the last leg.
            dir = Vector3(dx, dx, 0).normalized();
            if (Same(dir, prevDir) || Same(dir, -prevDir)) dir.y = -dir.y;
            // A diagonal of length |dx| * sqrt(2) covers |dx| sideways: for dx = -2 it is 2.83
            // long and ends 2 to the left.
            waypoint = p + dir * (std::fabs(dx) * std::sqrt(2.0f));
        }
    }
    prevDir = dir;
    return waypoint;
}

void RangedAttackStrategy::OnWaypointReached() {
    if (targetAvatar != nullptr && flightArea != nullptr &&
        flightArea->Contains(transform()->position()))
        StartRoutine(ShotRoutine());
    // The shot routine does not read the target, so it can be cleared at once. The next leg is set
    // while the mover is paused and is flown after ResumeMove.
    targetAvatar.Reset();
    SetNextWaypoint();
}

engine::Routine RangedAttackStrategy::ShotRoutine() {
    Mover* mover = GetComponent<Mover>();
    if (mover != nullptr) mover->PauseMove();
    co_await engine::WaitForSeconds(0.2f);
    if (weapon != nullptr) weapon->Shoot();
    co_await engine::WaitForSeconds(0.3f);
    if (mover != nullptr) mover->ResumeMove();
}

void RangedAttackStrategy::Abort() {
    SetAnimatorFloat("VisualSpeed", visualSpeed * 1.2f);
    if (flyAreaObjective != nullptr) flyAreaObjective->StopLooping();
    if (flyAwayObjective != nullptr) {
        // The point is so far up and to one side that the bird keeps flying in a straight
        // 45-degree line, and no callback waits for its arrival.
        const float side = random.NextDouble() > 0.5 ? 1'000'000.0f : -1'000'000.0f;
        flyAwayObjective->SetTargetPosition(transform()->position() + Vector3(side, 1'000'000, 0),
                                            nullptr);
        flyAwayObjective->Activate(-1);
    }
    PrepareForAbort();
    aborted = true;
}
