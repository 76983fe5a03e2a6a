#include "engine/FrameHooks.h"

#include <algorithm>

namespace engine {

FrameHooks::Id FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    Id id = nextId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void FrameHooks::Remove(Id id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void FrameHooks::Run(FramePhase phase) {
    // Walk a copy of the ids, so that changes made by the hooks are safe.
    std::vector<Id> ids;
    for (const Hook& h : hooks_)
        if (h.phase == phase) ids.push_back(h.id);
    for (Id id : ids) {
        auto it =
            std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
        if (it != hooks_.end()) {
            auto fn = it->fn; // the hook may remove itself
            fn();
        }
    }
}

} // namespace engine
