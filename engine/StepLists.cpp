#include "engine/StepLists.h"

#include "engine/Component.h"

namespace engine {

void StepLists::List(Component* c) {
    if (c->stepIndex_ >= 0) return;
    c->stepIndex_ = static_cast<int32_t>(list_.size());
    list_.push_back(c);
}

void StepLists::Unlist(Component* c) {
    if (c->stepIndex_ < 0) return;
    list_[static_cast<size_t>(c->stepIndex_)] = nullptr;
    c->stepIndex_ = -1;
    ++holes_;
    Compact();
}

void StepLists::Compact() {
    if (iterating_ > 0 || holes_ == 0) return;
    // Keeps the order; worth it only once holes pile up.
    if (holes_ * 4 < list_.size() && holes_ < 64) return;
    size_t out = 0;
    for (Component* c : list_) {
        if (c == nullptr) continue;
        c->stepIndex_ = static_cast<int32_t>(out);
        list_[out++] = c;
    }
    list_.resize(out);
    holes_ = 0;
}

void StepLists::QueueStart(Component* c) { pendingStart_.emplace_back(c); }

void StepLists::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (c == nullptr || c->started_ || !c->onEnableCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void StepLists::Run(Step step) {
    ++iterating_;
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list_[i];
        if (c == nullptr || !c->started_) continue;
        switch (step) {
        case Step::Fixed:
            c->FixedUpdate();
            break;
        case Step::Update:
            c->Update();
            break;
        case Step::Late:
            c->LateUpdate();
            break;
        }
    }
    --iterating_;
    Compact();
}

std::vector<Ref<Component>> StepLists::Enabled() const {
    std::vector<Ref<Component>> out;
    for (Component* c : list_)
        if (c != nullptr) out.emplace_back(c);
    return out;
}

} // namespace engine
