#pragma once

#include <cstdint>

#include "economy/Vase.h"
#include "engine/GameObject.h"

// The reward jar of four levels.
// Not built yet: its timer, highlight, opening and reward queue; it stands on the shelf with its
// level, never opens and gives nothing.
class RewardVase : public Vase {
public:
    int32_t jarLevel = 0;
    // The jar's art, shown or hidden by whoever places it.
    engine::Ref<engine::GameObject> vaseObj;

    std::string GetCurrency() const override { return "coins"; }
    engine::Routine OpenVase() override { co_return; }
    bool CloudsVisibles() const override { return false; }
    void Checkout(ShoppingCart::CheckoutCallback callback) override {
        if (callback) callback({}, {});
    }
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "RewardVase"; }
    void Open() override {}
};
