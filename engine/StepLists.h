#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

// The enabled components in the order they were enabled, one list per step of those that take
// it, and the components waiting for their Start. Each step's list keeps the enabled order, so
// components step in the order they were enabled: newly enabled components join the end of a
// step's list when that step next runs (so one made and gone within a frame never does), and one
// found not to take a step leaves that step's list for good.
class StepLists {
public:
    StepLists() = default;
    StepLists(const StepLists&) = delete;
    StepLists& operator=(const StepLists&) = delete;

private:
    friend class Engine;
    friend class Component; // its sleeping steps

    // Enabled components take steps once started; disabled ones leave every list.
    void List(Component* c);
    void Unlist(Component* c);
    void QueueStart(Component* c) { pendingStart_.emplace_back(c); }
    // Starts what waits for it, including components enabled by a Start.
    void RunStarts();
    // `step` on every started component that takes it, in order; components listed meanwhile
    // wait for the next pass.
    void Run(FrameStep step);
    // Every enabled component, for notices that reach them all.
    std::vector<Ref<Component>> Enabled() const;
    size_t Listed(FrameStep step) const {
        const Sequence& l = lists_[ListOf(step)];
        return l.items.size() - l.holes;
    }
    // Its entries, holes included: what a walk of the step passes over.
    size_t Slots(FrameStep step) const { return lists_[ListOf(step)].items.size(); }

    // A component sleeping in a step keeps its place in the step's list, marked beside it, so
    // that the walk passes it over without reading it.
    void SetAsleep(Component* c, FrameStep step, bool asleep) {
        const int list = ListOf(step);
        const int32_t slot = c->stepSlots_[list];
        if (slot < 0) return;
        uint8_t& marks = lists_[list].marks[static_cast<size_t>(slot)];
        marks = static_cast<uint8_t>(asleep ? marks | kAsleep : marks & ~kAsleep);
    }
    // Clears the not-started mark beside a component in every step list it is in.
    void MarkStarted(Component* c) {
        for (int list = kEnabled + 1; list < kStepListCount; ++list) {
            const int32_t slot = c->stepSlots_[list];
            if (slot >= 0)
                lists_[list].marks[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~kNotStarted);
        }
    }

    // What the walk needs to know of a component before its step, kept beside it in the step's
    // list so that the walk reads nothing of a component it passes over, and of one it steps
    // only what the call reads.
    static constexpr uint8_t kAsleep = 1;     // sleeps in the step (see Component::SleepStep)
    static constexpr uint8_t kNotStarted = 2; // waits for its Start
    static constexpr uint8_t kHole = 4;       // left the list: the walk needn't test the entry
    // A step's function for one component: its class's own, found once as it joins the list, so
    // that the walk calls it without reading the component first.
    using StepCall = void (*)(Component*);
    static StepCall CallFor(Component* c, int list);
    struct Sequence {
        std::vector<Component*> items;
        std::vector<uint8_t> marks;  // beside items: the bits above (none in the enabled list)
        std::vector<StepCall> calls; // beside items (none in the enabled list)
        size_t holes = 0;
        // Holes at the end of the last walk of the list: the same count at the end of the next
        // means a frame made none.
        size_t holesAfterWalk = 0;
    };
    static constexpr int kEnabled = 0;
    static constexpr int ListOf(FrameStep step) { return 1 + static_cast<int>(step); }
    void Add(int list, Component* c) {
        Sequence& l = lists_[list];
        c->stepSlots_[list] = static_cast<int32_t>(l.items.size());
        l.items.push_back(c);
        uint8_t marks = 0;
        if (list != kEnabled) {
            if ((c->asleepSteps_ & (1u << (list - 1))) != 0) marks |= kAsleep;
            if (!c->started_) marks |= kNotStarted;
        }
        l.marks.push_back(marks);
        if (list != kEnabled) l.calls.push_back(CallFor(c, list));
    }
    // Leaves a hole; Compact closes holes once they pile up and no list is walked.
    void Remove(int list, Component* c) {
        int32_t& slot = c->stepSlots_[list];
        Sequence& l = lists_[list];
        l.items[static_cast<size_t>(slot)] = nullptr;
        l.marks[static_cast<size_t>(slot)] |= kHole;
        slot = -1;
        ++l.holes;
    }
    // A default step was taken (see Component::TookDefaultStep): the component leaves that step's
    // list for good, and so do its class's later instances.
    void DropDefaultStep(Component* c, FrameStep step);
    // Closing holes is worth it only once they are a good part of the list, so that a long list
    // isn't walked again for every few components that leave it; the test is inline, since the
    // walk asks after each pass and most passes find too few holes.
    void Compact(int list) {
        const Sequence& l = lists_[list];
        if (iterating_ > 0 || l.holes == 0) return;
        if (l.holes != l.items.size() && l.holes * 4 < l.items.size()) return;
        CloseHoles(list);
    }
    // After a step's walk. Holes that are under a quarter of the list but that a whole frame
    // left as they were are closed too: a steady crowd's would otherwise be walked past every
    // frame for good, while a list that loses components every frame waits for its quarter.
    void CompactAfterWalk(int list) {
        Sequence& l = lists_[list];
        if (iterating_ == 0 && l.holes != 0 && l.holes == l.holesAfterWalk)
            CloseHoles(list);
        else
            Compact(list);
        l.holesAfterWalk = l.holes;
    }
    void CloseHoles(int list);
    // Brings the step's list up to the end of the enabled list.
    void Join(FrameStep step);

    Sequence lists_[kStepListCount];
    // Per step: how far into the enabled list its list has taken components.
    size_t joined_[kStepListCount - 1] = {0, 0, 0};
    int iterating_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startBatch_;
};

inline void StepLists::Unlist(Component* c) {
    // A component is in a step's list only while it is in the enabled list.
    if (c->stepSlots_[kEnabled] < 0) return;
    for (int list = 0; list < kStepListCount; ++list) {
        if (c->stepSlots_[list] < 0) continue;
        Remove(list, c);
        // A step's list closes its holes after its walk, every frame; the enabled list (and a
        // step list that many left between frames) here.
        if (list == kEnabled || lists_[list].holes >= 64) Compact(list);
    }
}

} // namespace engine
