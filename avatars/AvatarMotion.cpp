/*
 * Carries out one move at a time: LateUpdate reads the move type and passes the step to the
 * subclass override, so the base class alone moves nothing. MoveTo and MoveDirection store the
 * goal and replace a running move. Both subclasses turn a distance into a fraction of the
 * remaining way and leave arrival, with its callback, to StepToTarget.
 */
#include "avatars/AvatarMotion.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::Vector3;

// A move replaced here loses its callback uncalled, as the new one overwrites it.
void AvatarMotion::MoveTo(Vector3 position, std::function<void()> callback) {
    Stop();
    toPosition = position;
    finalCallback = std::move(callback);
    move = MoveType::ToPoint;
}

void AvatarMotion::MoveDirection(Vector3 newDirection) {
    Stop();
    direction = newDirection.normalized();
    finalCallback = nullptr;
    move = MoveType::Direction;
}

void AvatarMotion::LateUpdate() {
    if (move == MoveType::Direction) {
        MoveDirectionUpdate();
    } else if (move == MoveType::ToPoint) {
        MoveToUpdate();
    }
}

Vector3 AvatarMotion::CurrentPosition() const {
    return local ? transform()->localPosition() : transform()->position();
}

void AvatarMotion::SetCurrentPosition(Vector3 position) {
    if (local) {
        transform()->SetLocalPosition(position);
    } else {
        transform()->SetPosition(position);
    }
}

void AvatarMotion::StepToTarget(float fraction) {
    Vector3 current = CurrentPosition();
    SetCurrentPosition(current + (toPosition - current) * std::clamp(fraction, 0.0f, 1.0f));
    if (fraction < 1) return;
    // The callback may start a new move; only the finished one is ended here.
    std::function<void()> callback = std::move(finalCallback);
    // Emptied before the call, because clearing it afterwards would wipe the callback of a move
    // started inside.
    finalCallback = nullptr;
    move = MoveType::None;
    if (callback) callback();
}

void ContinuousMotionMove::MoveToUpdate() {
    // Speed 2 and a 0.02 s frame cover 0.04 units; with 0.1 left the fraction is 0.4. The snap
    // also keeps a zero distance out of the division.
    float distance = Vector3::Distance(CurrentPosition(), toPosition);
    float fraction =
        distance <= SNAP_DISTANCE ? 1.0f : engine::Time::deltaTime() * Speed / distance;
    StepToTarget(fraction);
}

void ContinuousMotionMove::MoveDirectionUpdate() {
    SetCurrentPosition(CurrentPosition() + direction * (engine::Time::deltaTime() * Speed));
}

void StopMotionMove::OnEnable() {
    if (spriteRenderer == nullptr) spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void StopMotionMove::MoveTo(Vector3 position, std::function<void()> callback) {
    AvatarMotion::MoveTo(position, std::move(callback));
    moveAcum = 0;
}

bool StopMotionMove::SpriteChanged() {
    if (spriteRenderer == nullptr) return false;
    int shown = spriteRenderer->sprite();
    // An empty lastSprite equals no sprite, so the first check counts as a change.
    if (lastSprite == shown) return false;
    lastSprite = shown;
    return true;
}

void StopMotionMove::MoveToUpdate() {
    moveAcum += engine::Time::deltaTime() * Speed;
    if (!SpriteChanged()) return;
    float distance = Vector3::Distance(CurrentPosition(), toPosition);
    // With 0.3 gathered and 1.2 to go, the step is a quarter of the way.
    float fraction = distance == 0 ? 1.0f : moveAcum / distance;
    moveAcum = 0;
    StepToTarget(fraction);
}

void StopMotionMove::MoveDirectionUpdate() {
    moveAcum += engine::Time::deltaTime() * Speed;
    if (!SpriteChanged()) return;
    SetCurrentPosition(CurrentPosition() + direction * moveAcum);
    moveAcum = 0;
}
