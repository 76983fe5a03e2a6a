/*
 * Declares a vase with two rewards, coins and gems, that are paid out by routines instead of being
 * bought. OpenVase and AddCurrency are coroutines, so the payout can spread over frames, while
 * checkout has nothing to charge and answers immediately.
 */
#pragma once

#include <cstdint>
#include <string>

#include "economy/Vase.h"
#include "engine/Math.h"

namespace engine {
class Template;
}

// The genie's prize for a completed level: one tap spits its coins, then its gems.
class HeightVase : public Vase {
public:
    static constexpr const char* PRIZE_VASE_COINS_SFX = "sfx_ui_prizejar_coins";
    static constexpr const char* PRIZE_VASE_GEMS_SFX = "sfx_ui_prizejar_gems";
    static constexpr const char* PRIZE_VASE_OPEN_SFX = "sfx_ui_prizejar_open";
    static constexpr float puffAnimationDelay = 0.2f;
    static constexpr float preSpitDelay = 0.5f;
    static constexpr float postOpenDelay = 1.0f;
    static constexpr const char* spitHash = "Spit";

    engine::Vector3 labelScale = engine::Vector3::one();
    const engine::Template* coinsPopEffect = nullptr;
    const engine::Template* gemsPopEffect = nullptr;
    engine::Ref<engine::Transform> rewardOrigin;
    int32_t coinsReward = 0;
    int32_t gemsReward = 0;

    std::string GetCurrency() const override { return "coins"; }
    engine::Routine OpenVase() override;
    bool CloudsVisibles() const override { return false; }
    // The callback runs before Checkout returns, with both sets empty, so a caller that tests for
    // zero failures goes on as after a successful purchase. An empty callback is skipped.
    void Checkout(ShoppingCart::CheckoutCallback callback) override {
        if (callback) callback({}, {});
    }
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "HeightVase"; }
    void Open() override;

    // Currency is taken by value so that a suspended routine keeps its own copy.
    engine::Routine AddCurrency(std::string currency, int32_t quantity);
    void SpawnIndicators(const std::string& currency, int32_t quantity);

protected:
    void Awake() override;
};
