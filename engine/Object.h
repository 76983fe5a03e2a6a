#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;
class Component;

namespace detail {
// Shared by an object and every reference to it; the target turns null when the object dies,
// so a stale reference compares equal to none instead of dangling.
struct Liveness {
    Object* target;
};
} // namespace detail

// Base of everything that lives in a scene (game objects and components). Objects are owned by
// the engine; game code refers to them with engine::Ref<T> or borrows a raw pointer for a call.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique, non-zero and never reused while the program runs.
    int32_t GetInstanceID() const { return instanceId_; }

    // True once Destroy was asked for, before the object is actually gone at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<detail::Liveness>& liveness() const { return liveness_; }

    // This object as a component, or null for a game object: cheaper than RTTI on hot paths.
    virtual Component* ToComponent() { return nullptr; }

    // Deferred destruction at the end of the current frame, or after `delay` seconds of scaled
    // time.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Destroys at once; callbacks run before this returns.
    static void DestroyImmediate(Object* obj);

    // Next id from the engine-wide counter (templates draw from it too).
    static int32_t NextInstanceId();

protected:
    Object();

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;

    void MarkDead() { liveness_->target = nullptr; }

    int32_t instanceId_;
    bool destroyRequested_ = false;
    std::shared_ptr<detail::Liveness> liveness_;
};

// Convenience spellings used throughout the game code.
inline void Destroy(Object* obj, float delay = 0.0f) { Object::Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { Object::DestroyImmediate(obj); }

} // namespace engine
