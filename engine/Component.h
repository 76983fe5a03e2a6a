#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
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

// The steps a component can take every frame.
enum class FrameStep { Fixed, Update, Late };
constexpr uint8_t StepBit(FrameStep step) {
    return static_cast<uint8_t>(1u << static_cast<int>(step));
}
// Set on a component whose class takes no stay contacts of that kind (beside the step bits).
constexpr uint8_t kNoTriggerStay = 1u << 3;
constexpr uint8_t kNoCollisionStay = 1u << 4;
// The engine's list of enabled components, then one list per step.
constexpr int kStepListCount = 4;

// A piece of behaviour or data on a game object. The engine calls the virtual steps below in its
// fixed order (see FrameHooks.h for the frame): Awake when the object is first active, OnEnable
// and OnDisable as the component and its object switch on and off, Start once before the first
// physics or per-frame step, then FixedUpdate, Update and LateUpdate, and OnDestroy when it goes.
// A component takes only the per-frame steps it overrides: the first time the engine reaches one
// it doesn't, the engine stops calling it, so components without steps cost nothing per frame.
class Component : public Object {
public:
    ~Component() override;

    Component* ToComponent() override { return this; }

    GameObject* gameObject() const { return gameObject_; }
    // The engine's dense id of the component's exact type (detail::TypeIndexOf), or -1 when not
    // known.
    int32_t typeIndex() const { return typeIndex_; }
    // Kept on the component: every step of a moving thing asks for it.
    Transform* transform() const { return transform_; }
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

    // Look-ups forwarded to the game object. Its class is named through T, so a file that uses
    // them must include engine/GameObject.h: without it the build fails where they are used,
    // rather than linking or not by luck of another file's copy.
    template <class T>
    T* GetComponent() const {
        return Owner<T>()->template GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return Owner<T>()->template GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return Owner<T>()->template GetComponentInParent<T>();
    }

protected:
    Component() = default;

    // Passes this component over in `step` until woken, in its place in the step's order: for a
    // step that has nothing to do in most frames, so that a crowd's walk never touches it then.
    // Whatever may give the step work again must wake it.
    void SleepStep(FrameStep step) { SetStepAsleep(step, true); }
    void WakeStep(FrameStep step) { SetStepAsleep(step, false); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, from the physics step: triggers and collisions alike get enter, stay (every
    // physics step, see below) and exit, on the components of both objects.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // An animator event of a clip playing on this object's animator.
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}

private:
    template <class T>
    struct OwnerOf {
        using type = GameObject;
    };
    template <class T>
    typename OwnerOf<T>::type* Owner() const {
        return gameObject_;
    }

    // The per-frame steps a component may override. These defaults tell the engine the step isn't
    // taken; they are private so that no override can call them and lose its step.
    virtual void FixedUpdate() { TookDefaultStep(FrameStep::Fixed); }
    virtual void Update() { TookDefaultStep(FrameStep::Update); }
    virtual void LateUpdate() { TookDefaultStep(FrameStep::Late); }
    // Takes the component out of the step's list itself, so that the walk needn't ask after
    // every step whether it was a default one.
    void TookDefaultStep(FrameStep step);
    // Stays go out every physics step to every contact, so the physics tells them only to the
    // components that take them; the defaults say so the same way, and are private for the same
    // reason.
    virtual void OnTriggerStay(Collider* /*other*/) { idleSteps_ |= kNoTriggerStay; }
    virtual void OnCollisionStay(const Collision& /*collision*/) { idleSteps_ |= kNoCollisionStay; }

    void SetStepAsleep(FrameStep step, bool asleep);

    friend class GameObject;
    friend class Engine;
    friend class StepLists;
    friend class RoutineScheduler;
    friend class Transform;
    friend class PhysicsWorld;
    friend class Animator;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // the object's, which never changes
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false; // between OnEnable and OnDisable
    bool dying_ = false;
    bool destroyedCalled_ = false;
    uint8_t idleSteps_ = 0;   // bits of the steps (and stays) this component doesn't take
    uint8_t asleepSteps_ = 0; // bits of the steps it sleeps in (see SleepStep)
    int32_t typeIndex_ = -1;  // of its exact type, when made by AddComponent or as a Transform
    // Slots in the engine's enabled list and its lists of each step, -1 when not listed.
    int32_t stepSlots_[kStepListCount] = {-1, -1, -1, -1};
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
};

namespace detail {
// The next free dense type id, counting from 0.
int32_t NextTypeIndex();
// The engine's dense id of a component's exact type, handed out on first use.
template <class T>
int32_t TypeIndexOf() {
    static const int32_t index = NextTypeIndex();
    return index;
}
} // namespace detail

// dynamic_cast<T*>(c), learnt once per exact type of component and then a table look-up: finding
// components by type runs on the frame's hot paths, where RTTI walks class trees comparing names.
// The table is indexed by the dense type id, so no two types ever share a slot.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (c == nullptr) return nullptr;
        const int32_t type = c->typeIndex();
        if (type < 0) return dynamic_cast<T*>(c);
        constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;        // not a T
        constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1; // not learnt yet
        static std::vector<std::ptrdiff_t> offsets;          // from the component to its T
        const auto slot = static_cast<size_t>(type);
        if (slot >= offsets.size()) offsets.resize(slot + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[slot];
        if (offset == kUnknown) {
            T* t = dynamic_cast<T*>(c);
            offset = t == nullptr ? kNone : reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
        }
        if (offset == kNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

} // namespace engine
