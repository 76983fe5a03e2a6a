#pragma once

#include "economy/Vase.h"

// Holds the reward jar's place on the shelf while no reward is pending; it never opens and only
// makes the genie speak.
class GhostVase : public Vase {
public:
    static constexpr const char* GHOST_VASE_DIALOG = "GHOST_VASE_DIALOG";
    static constexpr float DIALOG_TIME = 2.0f;

    engine::RoutineHandle dialogCoroutine;

    std::string GetCurrency() const override { return "coins"; }
    engine::Routine OpenVase() override { co_return; }
    bool CloudsVisibles() const override { return false; }
    void Checkout(ShoppingCart::CheckoutCallback /*callback*/) override {}
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "GhostVase"; }
    void Open() override;
    void Close() override {}
    bool IsOpen() const override { return false; }

private:
    engine::Routine RestoreDialog(engine::Ref<GenieDialogMng> dialog);
};
