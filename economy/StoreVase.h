#pragma once

#include "economy/Vase.h"

// The gems jar: the shop of spare avatars.
// Not built yet: the avatar picker and its fog; the jar stands on the shelf and never opens.
class StoreVase : public Vase {
public:
    std::string GetCurrency() const override { return "gems"; }
    engine::Routine OpenVase() override { co_return; }
    bool CloudsVisibles() const override { return false; }
    void Checkout(ShoppingCart::CheckoutCallback callback) override {
        if (callback) callback({}, {});
    }
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "StoreVase"; }
    void Open() override {}

    // The gems jar on the shelf now, if any.
    static StoreVase* CurrentVase() { return currentVase_.get(); }

private:
    static inline engine::Ref<StoreVase> currentVase_;
};
