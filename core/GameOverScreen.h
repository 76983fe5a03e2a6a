#pragma once

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"
#include "ui/SimpleScreenCanvas.h"

// The screen of a lost run, also driven by the reward jar's appearance.
// Not built yet: its counter, next-unlock and height displays and the height's move; it holds
// the height shown, the award button's action and the jar label the reward states use.
class GameOverScreen : public SimpleScreenCanvas {
public:
    static constexpr const char* JAR_NAME_FORMAT = "JAR_NAME_FORMAT";

    static inline engine::Ref<GameOverScreen> Current;

    engine::Ref<engine::GameObject> towerHeightObject;
    engine::Ref<engine::Text> jarLabel;
    engine::Event<> OnRewardApperFinish;
    // What the award button does.
    engine::Event<> awesomePress;
    float currentHeight = 0;

    void AwesomeBtnPress() { awesomePress.Raise(); }
    void HideTowerHeight() {
        if (towerHeightObject != nullptr) towerHeightObject->SetActive(false);
    }
    void RewardAppearFinish() { OnRewardApperFinish.Raise(); }
    void SetLabelJarLevel(int32_t /*jarLevel*/, engine::Color color) {
        if (jarLabel != nullptr) jarLabel->SetColor(color);
    }

protected:
    void Start() override { Current = this; }
    void OnDestroy() override {
        if (Current.get() == this) Current = nullptr;
    }
};
