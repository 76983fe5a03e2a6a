/*
 * Vets a body's settings and gathers what moves it until the physics step reads it. The body joins
 * PhysicsWorld in OnEnable and leaves in OnDisable; in between, worldIndex_ is its slot in the
 * world's still flags, and it is negative while the body is out.
 */
#include "engine/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Physics.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // Normally out of the world since OnDisable; this covers a teardown that skipped it.
    if (worldIndex_ >= 0 && Engine::Exists()) {
        if (auto* world = Engine::Get().FindModule<PhysicsWorld>()) world->RemoveBody(this);
    }
}

void Rigidbody::SetDrag(float drag) {
    // Negated so that NaN, which fails every ordered comparison, is refused too; infinity needs
    // the second test.
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Debug::LogError("Rigidbody on \"" + name() + "\": drag must be 0 or more, not " +
                        std::to_string(drag));
        return;
    }
    drag_ = drag;
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Debug::LogError("Rigidbody on \"" + name() + "\": mass must be positive, not " +
                        std::to_string(mass));
        return;
    }
    mass_ = mass;
}

void Rigidbody::SetIsKinematic(bool value) {
    isKinematic_ = value;
    Restless();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        // Divided by the mass of this moment: force 10 on mass 2 adds 5, and a later SetMass
        // leaves that as it is.
        acceleration_ += force / mass_;
        Restless();
        break;
    case ForceMode::Acceleration:
        acceleration_ += force;
        Restless();
        break;
    case ForceMode::Impulse:
        velocity_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        velocity_ += force;
        break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    moveTarget_ = position;
    hasMoveTarget_ = true;
    Restless();
}

void Rigidbody::Restless() {
    // A body outside the world has no flag to clear.
    if (worldIndex_ >= 0) PhysicsWorld::Get().bodyStill_[static_cast<size_t>(worldIndex_)] = 0;
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody::OnDisable() {
    if (worldIndex_ >= 0) PhysicsWorld::Get().RemoveBody(this);
}

} // namespace engine
