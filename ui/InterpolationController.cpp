#include "ui/InterpolationController.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

std::vector<std::unique_ptr<Interpolation>> InterpolationController::interpolations;
engine::Ref<InterpolationController> InterpolationController::instance;
bool InterpolationController::walking_ = false;
std::vector<std::unique_ptr<Interpolation>> InterpolationController::stoppedDuringWalk_;

namespace {

// Removes the entry at `it`: erased at once outside a walk; during one the slot is emptied (the
// compaction after the walk drops it) and the object kept alive until the walk is over.
void Take(std::vector<std::unique_ptr<Interpolation>>& list,
          std::vector<std::unique_ptr<Interpolation>>::iterator it, bool walking,
          std::vector<std::unique_ptr<Interpolation>>& parked) {
    if (walking) {
        parked.push_back(std::move(*it));
    } else {
        list.erase(it);
    }
}

} // namespace

bool InterpolationController::Stop(const Interpolation* interpolation) {
    if (interpolation == nullptr) return false;
    auto it = std::find_if(interpolations.begin(), interpolations.end(),
                           [&](const auto& p) { return p.get() == interpolation; });
    if (it == interpolations.end()) return false;
    Take(interpolations, it, walking_, stoppedDuringWalk_);
    return true;
}

bool InterpolationController::StopGameObject(const engine::GameObject* go) {
    if (go == nullptr) return false;
    bool removed = false;
    if (walking_) {
        for (auto it = interpolations.begin(); it != interpolations.end(); ++it) {
            if (*it && (*it)->GetGameObject() == go) {
                stoppedDuringWalk_.push_back(std::move(*it));
                removed = true;
            }
        }
        return removed;
    }
    auto end = std::remove_if(interpolations.begin(), interpolations.end(),
                              [&](const auto& p) { return p->GetGameObject() == go; });
    removed = end != interpolations.end();
    interpolations.erase(end, interpolations.end());
    return removed;
}

void InterpolationController::Tick(float dt) {
    // Each step chases a few pointers into scattered scene objects; asking for them some steps
    // ahead keeps thousands of running interpolations within a frame's budget.
    constexpr size_t AHEAD_OBJECT = 8;
    constexpr size_t AHEAD_TARGET = 4;
    walking_ = true;
    // Interpolations made by end callbacks wait for the next frame.
    const size_t count = interpolations.size();
    bool anyGone = false;
    for (size_t i = 0; i < count; ++i) {
        if (i + AHEAD_OBJECT < count) __builtin_prefetch(interpolations[i + AHEAD_OBJECT].get());
        if (i + AHEAD_TARGET < count) {
            const Interpolation* next = interpolations[i + AHEAD_TARGET].get();
            if (next != nullptr && next->prefetchTarget != nullptr) {
                // A component's fields of interest can lie past its first cache line.
                __builtin_prefetch(next->prefetchTarget);
                __builtin_prefetch(static_cast<const char*>(next->prefetchTarget) + 64);
                __builtin_prefetch(next->prefetchLiveness);
            }
        }
        Interpolation* current = interpolations[i].get();
        if (current == nullptr) {
            anyGone = true;
            continue;
        }
        current->Interpolate(dt);
        // Read while the object is still hot, so that a frame with no endings skips the pass.
        anyGone = anyGone || current->HasEnded() || interpolations[i] == nullptr;
    }
    walking_ = false;
    if (anyGone || !stoppedDuringWalk_.empty()) {
        std::erase_if(interpolations, [](const auto& p) { return p == nullptr || p->HasEnded(); });
    }
    stoppedDuringWalk_.clear();
}

void InterpolationController::Awake() {
    if (instance != nullptr && instance.get() != this) {
        engine::Debug::LogWarning("A second InterpolationController was removed.");
        engine::DestroyImmediate(gameObject());
        return;
    }
    instance = this;
}

void InterpolationController::Update() {
    if (instance.get() != this) return;
    Tick(engine::Time::deltaTime());
}

void InterpolationController::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}
