#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ForceMode {
    Force,          // mass-scaled, over the next physics step
    Acceleration,   // over the next physics step, mass ignored
    Impulse,        // mass-scaled, at once
    VelocityChange, // at once, mass ignored
};

// A body the physics step moves: it owns the velocity of its object, and its colliders (on the
// object or its children) are what make contacts count (a contact needs a body on one side).
// Each fixed step of a body that is not kinematic, with dt the fixed step:
//   v += (gravity if useGravity + forces / mass + accelerations) * dt
//   v *= 1 / (1 + drag * dt)
//   position += v * dt
// Forces and accelerations added since the previous step act for that one step only. A
// kinematic body keeps its velocity but does not move by it; its transform, or MovePosition,
// places it. A disabled Rigidbody is out of the step: it does not move and its colliders count as
// having no body.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 velocity) { velocity_ = velocity; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value) { useGravity_ = value; }
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Puts the body at `position` in the next physics step; its colliders sweep the way there,
    // so the move makes the contacts a motion would (a plain transform move jumps).
    void MovePosition(Vector3 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // Something the step acts on may have changed: the world looks at the body again.
    void Restless();

    // What the step reads of every body, still or not, comes first: a crowd of kinematic bodies
    // costs the step a line each, which it only reads. All of it spans less than a line.
    bool isKinematic_ = false;
    bool hasMoveTarget_ = false;
    bool useGravity_ = true;
    Vector3 acceleration_; // forces / mass + accelerations for the next step
    Vector3 velocity_;
    float drag_ = 0;
    float mass_ = 1;
    Vector3 moveTarget_;
    int32_t worldIndex_ = -1;
};

} // namespace engine
