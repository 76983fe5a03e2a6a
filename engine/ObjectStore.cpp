/*
 * Keeps live game objects in an unordered array in which each object records its own index, so
 * removal needs no search, and holds removed ones in a graveyard until that is cleared.
 */
#include "engine/ObjectStore.h"

#include "engine/GameObject.h"

namespace engine {

ObjectStore::~ObjectStore() = default;

void ObjectStore::Add(std::unique_ptr<GameObject> go) {
    go->storeIndex_ = objects_.size();
    objects_.push_back(std::move(go));
}

void ObjectStore::Remove(GameObject* go) {
    size_t i = go->storeIndex_;
    graveyard_.push_back(std::move(objects_[i]));
    // The last object fills the gap and its recorded index must follow. When go is itself last,
    // there is nothing to move.
    if (i != objects_.size() - 1) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
}

void ObjectStore::Clear() {
    graveyard_.clear();
    objects_.clear();
}

std::vector<Ref<Object>> ObjectStore::TakeDue(double now) {
    std::vector<Ref<Object>> due;
    for (size_t i = 0; i < delayedDestroys_.size();) {
        // The tolerance keeps rounding in the clock from delaying a destroy that is due now.
        if (delayedDestroys_[i].first <= now + 1e-7) {
            due.push_back(std::move(delayedDestroys_[i].second));
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return due;
}

} // namespace engine
