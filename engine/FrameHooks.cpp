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
    // The hooks stay in the order of their ids, which rise as they are added. Each step looks up
    // the first hook of the phase past the one that ran last, so the hooks may add and remove
    // hooks; those added while the phase runs wait for its next run.
    const Id last = nextId_ - 1;
    Id ran = 0;
    for (;;) {
        auto it = std::upper_bound(hooks_.begin(), hooks_.end(), ran,
                                   [](Id id, const Hook& h) { return id < h.id; });
        while (it != hooks_.end() && it->phase != phase) ++it;
        if (it == hooks_.end() || it->id > last) return;
        ran = it->id;
        auto fn = it->fn; // the hook may remove itself
        fn();
    }
}

} // namespace engine
