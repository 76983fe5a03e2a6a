/*
 * Turns its object at a pace independent of the frame rate.
 */
#include "defend/Rotation.h"

#include "engine/Time.h"
#include "engine/Transform.h"

void Rotation::Update() {
    engine::Transform* t = transform();
    t->SetLocalEulerAngles(t->localEulerAngles() + rotationVelocity * engine::Time::deltaTime());
}
