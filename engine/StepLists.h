#pragma once

#include <cstdint>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Component;

// The steps a component can take every frame.
enum class Step { Fixed, Update, Late };

// The enabled components in the order they were enabled, and those waiting for their Start.
class StepLists {
public:
    StepLists() = default;
    StepLists(const StepLists&) = delete;
    StepLists& operator=(const StepLists&) = delete;

private:
    friend class Engine;

    // Enabled components take steps once started; disabled ones leave.
    void List(Component* c);
    void Unlist(Component* c);
    void QueueStart(Component* c);
    // Starts what waits for it, including components enabled by a Start.
    void RunStarts();
    // `step` on every started component, in order; components listed meanwhile wait a pass.
    void Run(Step step);
    // Every enabled component, for notices that reach them all.
    std::vector<Ref<Component>> Enabled() const;

    void Compact();

    std::vector<Component*> list_;
    size_t holes_ = 0;
    int iterating_ = 0;
    std::vector<Ref<Component>> pendingStart_;
};

} // namespace engine
