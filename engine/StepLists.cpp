#include "engine/StepLists.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <typeinfo>

#include "engine/Component.h"

namespace engine {

namespace {

constexpr FrameStep kSteps[] = {FrameStep::Fixed, FrameStep::Update, FrameStep::Late};
constexpr size_t kPrefetchAhead = 16;
// Shorter lists' components stay in the cache from frame to frame, so asking for them only costs
// instructions; a crowd's do not.
constexpr size_t kPrefetchFrom = 256;
// The cache lines asked for a component: the heap aligns it to 16 bytes only, so its flags often
// lie in its second line, and its own fields follow.
constexpr size_t kPrefetchLines = 3;
constexpr size_t kCacheLine = 64;

// Which steps a component class doesn't take is the same for all its instances; remembering it
// keeps new instances out of those lists from the start. A small table by class, where a
// collision only means finding out again.
struct ClassSteps {
    const std::type_info* type = nullptr;
    uint8_t idle = 0;
};
ClassSteps gClassSteps[256];

ClassSteps& SlotFor(const std::type_info& type) {
    return gClassSteps[(reinterpret_cast<uintptr_t>(&type) >> 4) & 255];
}

uint8_t KnownIdleSteps(const Component& c) {
    const std::type_info& type = typeid(c);
    const ClassSteps& slot = SlotFor(type);
    return slot.type == &type ? slot.idle : 0;
}

void LearnIdleSteps(const Component& c, uint8_t idle) {
    const std::type_info& type = typeid(c);
    ClassSteps& slot = SlotFor(type);
    if (slot.type != &type) slot = {&type, 0};
    slot.idle |= idle;
}

} // namespace

void StepLists::List(Component* c) {
    if (c->stepSlots_[kEnabled] >= 0) return;
    c->idleSteps_ |= KnownIdleSteps(*c);
    Add(kEnabled, c);
}

void StepLists::Join(FrameStep step) {
    size_t& joined = joined_[static_cast<int>(step)];
    const std::vector<Component*>& enabled = lists_[kEnabled].items;
    for (; joined < enabled.size(); ++joined) {
        Component* c = enabled[joined];
        if (c != nullptr && (c->idleSteps_ & StepBit(step)) == 0) Add(ListOf(step), c);
    }
}

void StepLists::CloseHoles(int list) {
    Sequence& l = lists_[list];
    if (l.holes == l.items.size()) { // everything left: common for short-lived objects
        l.items.clear();
        l.marks.clear();
        l.calls.clear();
        l.holes = 0;
        if (list == kEnabled) std::fill(std::begin(joined_), std::end(joined_), 0);
        return;
    }
    // Keeps the order; the enabled list's join points move down with the components before them.
    size_t joined[std::size(kSteps)];
    size_t out = 0;
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (list == kEnabled)
            for (size_t s = 0; s < std::size(kSteps); ++s)
                if (joined_[s] == i) joined[s] = out;
        Component* c = l.items[i];
        if (c == nullptr) continue;
        c->stepSlots_[list] = static_cast<int32_t>(out);
        l.marks[out] = l.marks[i];
        if (list != kEnabled) l.calls[out] = l.calls[i];
        l.items[out++] = c;
    }
    if (list == kEnabled)
        for (size_t s = 0; s < std::size(kSteps); ++s)
            if (joined_[s] >= l.items.size()) joined[s] = out;
    if (list == kEnabled) std::copy(std::begin(joined), std::end(joined), std::begin(joined_));
    l.items.resize(out);
    l.marks.resize(out);
    if (list != kEnabled) l.calls.resize(out);
    l.holes = 0;
}

void StepLists::RunStarts() {
    // Components enabled by a Start start in the same pass. Not reentered (no Start reaches
    // it), so one batch buffer serves every frame.
    while (!pendingStart_.empty()) {
        startBatch_.swap(pendingStart_);
        for (const Ref<Component>& ref : startBatch_) {
            Component* c = ref.get();
            if (c == nullptr || c->started_ || !c->onEnableCalled_) continue;
            c->started_ = true;
            MarkStarted(c);
            c->Start();
        }
        startBatch_.clear();
    }
}

void StepLists::DropDefaultStep(Component* c, FrameStep step) {
    const int list = ListOf(step);
    if (c->stepSlots_[list] < 0) return;
    Remove(list, c);
    LearnIdleSteps(*c, c->idleSteps_);
}

void StepLists::Run(FrameStep step) {
    const int list = ListOf(step);
    Join(step);
    ++iterating_;
    // A step may leave holes, its own component's included (which may then be gone): each is
    // marked, so the walk calls a component only while it is listed.
    const std::vector<Component*>& items = lists_[list].items;
    const std::vector<uint8_t>& marks = lists_[list].marks;
    const std::vector<StepCall>& calls = lists_[list].calls;
    const auto visit = [&items, &marks, &calls](size_t i) {
        // A sleeping or unstarted component, or a hole, is passed over unread.
        if (marks[i] == 0) calls[i](items[i]);
    };
    const size_t n = items.size();
    size_t i = 0;
    // A crowd's components lie all over the heap, and what each step reads first waits on memory:
    // asking for it a few steps ahead hides most of that wait. A pointer read ahead is only a
    // hint, so one that leaves the list meanwhile does no harm. A shorter list walks without it,
    // in a loop of its own.
    if (n >= kPrefetchFrom) {
        for (; i < n - kPrefetchAhead; ++i) {
            if (marks[i + kPrefetchAhead] == 0) {
                const char* ahead = reinterpret_cast<const char*>(items[i + kPrefetchAhead]);
                for (size_t line = 0; line < kPrefetchLines; ++line)
                    __builtin_prefetch(ahead + kCacheLine * line);
            }
            visit(i);
        }
    }
    for (; i < n; ++i) visit(i);
    --iterating_;
    CompactAfterWalk(list);
    Compact(kEnabled);
}

StepLists::StepCall StepLists::CallFor(Component* c, int list) {
    const auto step = static_cast<FrameStep>(list - 1);
#if defined(__GNUC__) && !defined(__clang__)
    // GCC gives the function a virtual member resolves to for an object, which takes the object
    // as its first argument (an adjusting thunk where the class needs one). A component's class
    // never changes while it is listed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    switch (step) {
    case FrameStep::Fixed:
        return reinterpret_cast<StepCall>(c->*(&Component::FixedUpdate));
    case FrameStep::Update:
        return reinterpret_cast<StepCall>(c->*(&Component::Update));
    case FrameStep::Late:
        return reinterpret_cast<StepCall>(c->*(&Component::LateUpdate));
    }
#pragma GCC diagnostic pop
#else
    (void)c;
    switch (step) {
    case FrameStep::Fixed:
        return [](Component* x) { x->FixedUpdate(); };
    case FrameStep::Update:
        return [](Component* x) { x->Update(); };
    case FrameStep::Late:
        return [](Component* x) { x->LateUpdate(); };
    }
#endif
    return nullptr;
}

std::vector<Ref<Component>> StepLists::Enabled() const {
    std::vector<Ref<Component>> out;
    for (Component* c : lists_[kEnabled].items)
        if (c != nullptr) out.emplace_back(c);
    return out;
}

} // namespace engine
