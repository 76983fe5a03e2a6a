#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct AnimationEvent;

// A piece of behaviour or data on a game object. The engine calls the virtual steps below in its
// fixed order (see Engine.h for the frame): Awake when the object is first active, OnEnable and
// OnDisable as the component and its object switch on and off, Start once before the first physics
// or per-frame step, then FixedUpdate, Update and LateUpdate, and OnDestroy when it goes.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    // The enabled flag. A disabled component gets no steps; its routines go on (they end only when
    // its object is deactivated or it is destroyed).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine's first step at once, then steps it frame by frame while this component
    // lives and its object stays active. Fails (logged, empty handle) on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Look-ups forwarded to the game object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, from the physics step: triggers and collisions alike get enter, stay (every
    // physics step) and exit, on the components of both objects.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // An animator event of a clip playing on this object's animator.
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class StepLists;
    friend class RoutineScheduler;
    friend class Transform;
    friend class PhysicsWorld;
    friend class Animator;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false; // between OnEnable and OnDisable
    bool dying_ = false;
    bool destroyedCalled_ = false;
    int32_t stepIndex_ = -1; // slot in the engine's step list, -1 when not listed
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
};

} // namespace engine
