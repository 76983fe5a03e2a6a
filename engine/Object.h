#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object;
class Component;

namespace detail {
// An object's slot in the engine's dense table of liveness: references check it instead of the
// object, and the slots of objects made together lie together, so a walk over a crowd's
// references touches few cache lines. The slot outlives its object: it is handed to another
// object only once the first is freed, with a new generation.
struct Liveness {
    Object* target;      // the object while it lives, then null until the slot is reused
    uint32_t generation; // rises when the object dies, so older tokens no longer match
};
// What a reference keeps: the slot and the generation its object had.
struct LiveToken {
    const Liveness* slot = nullptr;
    uint32_t generation = 0;

    LiveToken() = default;
    // The slot's object; a token of one already dead never matches.
    explicit LiveToken(const Liveness* s)
        : slot(s), generation(s->target != nullptr ? s->generation : s->generation - 1) {}
    bool alive() const { return slot != nullptr && slot->generation == generation; }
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

    // Its slot, whose target is this object until it dies (and null after, while it is kept).
    const detail::Liveness* liveness() const { return liveness_; }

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

    void MarkDead() {
        if (liveness_->target == nullptr) return;
        liveness_->target = nullptr;
        ++liveness_->generation;
    }

    int32_t instanceId_;
    bool destroyRequested_ = false;
    detail::Liveness* liveness_;
};

// Convenience spellings used throughout the game code.
inline void Destroy(Object* obj, float delay = 0.0f) { Object::Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { Object::DestroyImmediate(obj); }

} // namespace engine
