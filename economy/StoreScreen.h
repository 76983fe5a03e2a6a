#pragma once

#include <functional>

#include "monetisation/ProductListing.h"
#include "ui/SimpleScreenCanvas.h"

// The gems store screen with its pack buttons, and the routing that every shortfall of coins or
// gems goes through. A screen of this class on the stack is a store (the game-over countdown
// starts over when one comes in).
class StoreScreen : public SimpleScreenCanvas {
public:
    static constexpr const char* COINS = "coins";
    static constexpr const char* GEMS = "gems";
    using Callback = std::function<void(bool success)>;

    // Told, as the screen closes, whether the balances now cover what was required.
    Callback closeCallback;
    double requiredCoins = -1;
    double requiredGems = -1;

    // Answers at once when the balances cover both; else opens the coins-for-gems dialog when
    // gems can pay the coins, else the gems store screen. Negative requirements count as none.
    static void GoToStoreScreen(double requiredCoins, double requiredGems, Callback onStoreRdy);
    // The same for what the balance of the listing's pay currency lacks of its price.
    static void GoToStoreScreen(const MarrowgateUtils::ProductListing& requiredProduct,
                                Callback onStoreRdy);

    void Setup(double coins, double gems, Callback callback);

protected:
    void Start() override;
    void OnExit(engine::Vector2 transitionDir) override;
};
