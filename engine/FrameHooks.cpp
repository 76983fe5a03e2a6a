#include "engine/FrameHooks.h"

#include <algorithm>

namespace engine {

FrameHooks::Id FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    Id id = nextId_++;
    phases_[static_cast<size_t>(phase)].push_back(
        std::make_unique<Hook>(Hook{id, std::move(hook)}));
    return id;
}

void FrameHooks::Remove(Id id) {
    for (auto& hooks : phases_) {
        auto it = std::lower_bound(hooks.begin(), hooks.end(), id,
                                   [](const auto& h, Id wanted) { return h->id < wanted; });
        if (it == hooks.end() || (*it)->id != id) continue;
        if (running_ > 0) {
            (*it)->removed = true; // it may be the hook running now
            marked_ = true;
        } else {
            hooks.erase(it);
        }
        return;
    }
}

void FrameHooks::Clear() {
    if (running_ == 0) {
        for (auto& hooks : phases_) hooks.clear();
        return;
    }
    for (auto& hooks : phases_)
        for (auto& h : hooks) h->removed = true;
    marked_ = true;
}

void FrameHooks::Run(FramePhase phase) {
    // Hooks added while the phase runs have later ids and wait for its next run. Nothing leaves
    // the list while any phase runs, so the hooks stay put even when the list grows.
    std::vector<std::unique_ptr<Hook>>& hooks = phases_[static_cast<size_t>(phase)];
    // Most phases have no hook; marks left by a nested run are swept by the outer one. The walk
    // is out of line, so that such a phase returns without setting up its frame.
    if (hooks.empty()) return;
    const auto walk = [ this, &hooks ]() __attribute__((noinline)) {
        const Id last = nextId_ - 1;
        ++running_;
        for (size_t i = 0; i < hooks.size(); ++i) {
            Hook& h = *hooks[i];
            if (h.id > last) break;
            if (!h.removed) h.fn();
        }
        if (--running_ > 0 || !marked_) return;
        marked_ = false;
        for (auto& list : phases_) std::erase_if(list, [](const auto& h) { return h->removed; });
    };
    walk();
}

} // namespace engine
