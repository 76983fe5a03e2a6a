#pragma once

#include <cstdint>
#include <memory>

#include "core/GameState.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine
namespace MarrowgateUtils {
class IPersistentStorage;
} // namespace MarrowgateUtils

// The first game's opening scene: the intro animation with its sound and screen, the starting
// coins once per saved record, then the tutorial's defend phase. Its exit brings the first
// avatar onto the tower.
class TutorialAnimationState : public QuietGameState {
public:
    static constexpr int SAVE_VERSION = 28;
    static constexpr const char* SAVE_KEY = "TUTORIAL";
    // Where the starting coins fly in from: out of sight, so they only count up.
    static constexpr float COINS_ORIGIN = -100;

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        bool firstCoinsGiven = false;

        template <class V>
        void Visit(V& v) {
            v("firstCoinsGiven", firstCoinsGiven);
        }
    };

    int32_t startingCoins = 5000;
    engine::Ref<engine::Animator> tutorialAnimator;
    std::shared_ptr<Memento> memento;
    MarrowgateUtils::IPersistentStorage* storage = nullptr;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override;
    void AdvanceState() override;
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialAnimationState"; }

private:
    void LoadRecord();
    // The first available avatar onto the first tower slot, as the animation leaves it.
    static void PlaceFirstAvatar();

    // The animation's own object (its animator may sit below it).
    engine::Ref<engine::GameObject> introObject_;
    bool advancing_ = false;
};
