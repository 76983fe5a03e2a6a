#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// Fades and switches off input for a whole branch of the UI at once. Alpha multiplies down the
// tree, and a branch takes taps and responds to them only while every group above it allows it;
// a group that ignores its parents starts the chain afresh.
class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float value) { alpha_ = Mathf::Clamp01(value); }
    // Off: the controls below stay visible and keep blocking taps but don't respond.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { Change(interactable_, value); }
    // Off: taps go through the branch to whatever lies beneath.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) {
        blocksRaycasts_ = value;
        ++raycastChanges_;
    }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) {
        Change(ignoreParentGroups_, value);
        ++raycastChanges_;
    }
    // Rises with every set of any group's blocking or ignoring of its parents, so a raycast can
    // tell its answer still holds.
    static uint64_t raycastChanges() { return raycastChanges_; }

    // Whether the groups on `t` and above let its controls respond.
    static bool AllowsInteraction(const Transform* t) {
        for (; t != nullptr; t = t->parent()) {
            bool stop = false;
            for (const auto& c : t->gameObject()->components()) {
                auto* group = ComponentAs<CanvasGroup>(c.get());
                if (group == nullptr || !group->applies_ || !group->isActiveAndEnabled()) continue;
                if (!group->interactable_) return false;
                stop = stop || group->ignoreParentGroups_;
            }
            if (stop) break;
        }
        return true;
    }

private:
    // The controls below keep what the groups above them answered until a group changes.
    void OnEnable() override;
    void OnDisable() override;
    void Change(bool& flag, bool value);

    // Between its OnEnable and its OnDisable: a group being destroyed still reads as enabled
    // while it tells its controls.
    bool applies_ = false;
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    static inline uint64_t raycastChanges_ = 0;
};

} // namespace engine
