#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class GameObject;
class Object;

// Owns every live game object, keeps destroyed objects until the frame ends, and holds the
// destroys asked for until the engine carries them out.
class ObjectStore {
public:
    ObjectStore() = default;
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;
    ~ObjectStore();

    size_t liveCount() const { return objects_.size(); }

private:
    friend class Engine;

    void Add(std::unique_ptr<GameObject> go);
    // Out of the store into the graveyard.
    void Remove(GameObject* go);
    void Bury(std::unique_ptr<Object> obj) { graveyard_.push_back(std::move(obj)); }
    void ClearGraveyard() { graveyard_.clear(); }
    void Clear();

    void QueueDestroy(Object* obj) { destroyQueue_.emplace_back(obj); }
    void QueueDestroyAt(double time, Object* obj) { delayedDestroys_.emplace_back(time, obj); }
    // The delayed destroys due by `now`, in the order asked for; they leave the delayed list.
    std::vector<Ref<Object>> TakeDue(double now);
    bool HasQueued() const { return !destroyQueue_.empty(); }
    std::vector<Ref<Object>> TakeQueued() { return std::exchange(destroyQueue_, {}); }

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Destroyed objects stay allocated until the end of the frame, so raw pointers held by the
    // code that destroyed them stay safe to touch (they already compare equal to none).
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::pair<double, Ref<Object>>> delayedDestroys_;
};

} // namespace engine
