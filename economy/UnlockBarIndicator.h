#pragma once

#include <memory>
#include <vector>

#include "economy/BarIndicator.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class AnimatorController;
class RectTransform;
} // namespace engine
class ProgressionBar;

// The unlock gem's marker on the progression bar: follows the gem while it lies inside the
// current level and goes when the tower reaches it or it leaves the level.
class UnlockBarIndicator : public BarIndicator {
public:
    static constexpr const char* REACHED_SND = "sfx_ui_bar_gem";

    engine::Ref<UnlockGem> unlockGem;
    engine::Ref<ProgressionBar> progressionBar;
    engine::Ref<engine::RectTransform> rTransform;
    engine::Ref<engine::Animator> animator;
    // One controller per rarity, indexed by the rarity's value.
    std::vector<std::shared_ptr<const engine::AnimatorController>> unlockIndicatorsoverrides;

    void Spawn(UnlockGem* gem) override;
    void Position(float height);

protected:
    void LateUpdate() override;

private:
    // Follows the gem, or goes; true while it stays.
    bool Check();
    void DestroyIndicator();
};
