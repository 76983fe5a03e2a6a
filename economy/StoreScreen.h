#pragma once

#include <functional>

#include "monetisation/ProductListing.h"
#include "ui/SimpleScreenCanvas.h"

// The store screens: a screen of this class on the stack is a store (the game-over countdown
// starts over when one comes in).
// Not built yet: the screens' contents and the coins-for-gems dialog; a shortfall is only
// announced.
class StoreScreen : public SimpleScreenCanvas {
public:
    // Opens the currency store for what the balance lacks of the listing's price, and answers
    // whether the player can now pay: at once with true when the balance already covers it.
    static void GoToStoreScreen(const MarrowgateUtils::ProductListing& listing,
                                const std::function<void(bool success)>& callback);
};
