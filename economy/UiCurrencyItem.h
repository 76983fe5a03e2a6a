#pragma once

#include <cstdint>
#include <string>

#include "core/Pool.h"
#include "economy/CurrencyUI.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class TweenWorldPosition;
class UiCurrencyItemsController;

// One coin or gem of a spray that flies to its HUD counter and adds its amount as it lands.
// Pooled.
class UiCurrencyItem : public engine::Component, public IPoolable {
public:
    // No code posts these by name; the landing sound is onDestroySfxEvent.
    static constexpr const char* UI_COIN_SPAWN = "ui_coin_spawn";
    static constexpr const char* UI_COIN_SUM = "ui_coin_sum";
    static constexpr const char* UI_PLUTONIUM_SPAWN = "ui_plutonium_spawn";
    static constexpr const char* UI_PLUTONIUM_SUM = "ui_plutonium_sum";

    float flyTime = 1;
    // The flight to the counter; found on the same object when not set.
    engine::Ref<TweenWorldPosition> mainTweenWorld;
    // An optional short side move at the start.
    engine::Ref<TweenWorldPosition> secondaryTweenWorld;
    engine::Vector3 secondaryDisplacement;
    engine::Vector3 iniPos, endPos;
    int32_t amount = 0;
    // The counter this item adds to; set on the template, the spray leaves it.
    CurrencyUI::CurrencyType type = CurrencyUI::CurrencyType::coins;
    engine::Vector3 originalScale;
    engine::Ref<UiCurrencyItemsController> controller;
    std::string onDestroySfxEvent;

    void SetCurrencyAmount(int32_t value) { amount = value; }
    void SetController(UiCurrencyItemsController* value);
    void SetEndPosition(engine::Vector3 value) { endPos = value; }
    // Landing.
    void Finish();

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
};
