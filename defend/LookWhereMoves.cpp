/*
 * Compares the position in LateUpdate with that of the previous frame and turns the chosen axis
 * toward the difference. Start and PoolStart set the first position to compare with.
 */
#include "defend/LookWhereMoves.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::Quaternion;
using engine::Vector3;

void LookWhereMoves::Start() { lastPosition = transform()->position(); }

void LookWhereMoves::PoolStart(bool firstTime) {
    // A reused object would otherwise take the jump from its old place to the new one as movement.
    // The first time, Start does this.
    if (!firstTime) lastPosition = transform()->position();
}

void LookWhereMoves::LateUpdate() {
    engine::Transform* t = transform();
    Vector3 now = t->position();
    Vector3 d = now - lastPosition;
    lastPosition = now;
    // Standing still gives no direction, so the last rotation is kept.
    if (d.magnitude() <= 0.00001f) return;
    Vector3 unit = d.normalized();
    Vector3 axis = myDirection == Direction::Forward ? t->forward()
                   : myDirection == Direction::Right ? t->right()
                                                     : t->up();
    Vector3 target = unit;
    if (lerpDuration > 0) {
        // A frame of 0.02 s with a duration of 0.2 goes a tenth of the way; the clamp stops long
        // frames from overshooting.
        float k = std::clamp(engine::Time::deltaTime() / lerpDuration, 0.0f, 1.0f);
        target = axis + (unit - axis) * k;
    }
    // Setting an axis turns the object the shortest way from its rest pose, as the engine's
    // axis setters do; forward keeps the world up as up.
    switch (myDirection) {
    case Direction::Forward:
        t->SetRotation(Quaternion::LookRotation(target));
        break;
    case Direction::Right:
        t->SetRotation(Quaternion::FromToRotation(Vector3::right(), target));
        break;
    case Direction::Up:
        t->SetRotation(Quaternion::FromToRotation(Vector3::up(), target));
        break;
    }
}
