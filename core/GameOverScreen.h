#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "ui/SimpleScreenCanvas.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

// The screen of a lost run: the height reached, the floors to the next unlock gem and the
// continue countdown. The reward-appear state drives it further when the run earned a jar.
class GameOverScreen : public SimpleScreenCanvas {
public:
    static constexpr const char* JAR_NAME_FORMAT = "JAR_NAME_FORMAT";

    engine::Ref<engine::GameObject> towerHeightObject;
    engine::Ref<engine::Text> jarLabel;
    engine::Ref<engine::Text> towerHeight;
    engine::Ref<engine::RectTransform> towerHeightRewardPosition;
    float towerHeightTransitionDuration = 0;
    // Sideways swing of the height's move, over normalised time.
    engine::AnimationCurve transitionCurve;
    float transitionXOffset = 0;
    engine::Ref<engine::Text> nextUnlockText;
    // The captions under the height and the floors to the next unlock, in the singular for one
    // floor: the key, or the key with ONE_SUFFIX.
    engine::Ref<engine::Text> towerHeightCaption;
    std::string towerHeightCaptionKey;
    engine::Ref<engine::Text> nextUnlockCaption;
    std::string nextUnlockCaptionKey;
    static constexpr const char* ONE_SUFFIX = "_ONE";
    engine::Ref<engine::Image> nextUnlockImage;
    engine::Ref<engine::GameObject> nextUnlock;
    engine::Ref<engine::GameObject> counterObject;
    engine::Ref<engine::GameObject> awesomeBtn;
    engine::UIEvent<> onRewardAppear;
    engine::UIEvent<> OnRewardApperFinish;
    // The gem picture per avatar rarity. Our sprites are shapes without colour, so each one
    // comes with its tint.
    std::vector<engine::Sprite> unlockGemSprites;
    std::vector<engine::Color> unlockGemColors;
    // Localisation key of each reward jar level's name.
    std::vector<std::string> jarNames;
    engine::Ref<engine::Text> counter;
    engine::Event<> counterTap;
    engine::Event<> awesomePress;

    // The game-over screen that has started and not yet been destroyed.
    static inline engine::Ref<GameOverScreen> Current;

    int32_t lastHeight = -1;
    int32_t lastUnlockDistance = -1;
    // The height shown; the reward-appear state counts it down.
    float currentHeight = 0;

    void UpdateNextUnlockHeight();
    void UpdateHeight();
    // Bound to the counter's button.
    void OnCounterTap() { counterTap.Raise(); }
    // Bound to the reward's confirmation button.
    void AwesomeBtnPress();
    void HideTowerHeight();
    void RewardAppear();
    void RewardAppearFinish() { OnRewardApperFinish.Invoke(); }
    void SetLabelJarLevel(int32_t jarLevel, engine::Color color);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Slides the height group to its reward place with the sideways swing.
    engine::Routine MoveTowerHeight();
};
