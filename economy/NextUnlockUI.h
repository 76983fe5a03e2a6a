#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class AnimatorController;
class Text;
} // namespace engine
class Avatar;
class GameState;

// The HUD's count of floors left to the next unlock gem, with the gem in its rarity's look.
class NextUnlockUI : public engine::Component {
public:
    static constexpr const char* FLASH_TRIGGER = "Flash";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Animator> animator;
    // One controller per rarity, indexed by the rarity's value.
    std::vector<std::shared_ptr<const engine::AnimatorController>> controllers;
    bool initialized = false;
    // The floors shown.
    int32_t nextUnlockDistance = 0;

    // Floors from the tower's top to the gem: never negative, 0 without a gem.
    static int32_t DistanceToGem(float nextUnlock, int32_t towerHeight);
    void ChangeGem();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Refresh(bool force);
    void HandleStateChanged(GameState* previous, GameState* current);
    void HandleProgressLoaded();
    void HandleAvatarUnlocked(Avatar* /*avatar*/) { ChangeGem(); }

    std::string sb;
};
