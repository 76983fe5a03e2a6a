#pragma once

#include <functional>

#include "monetisation/ProductListing.h"

// The store screens.
// Not built yet: the screens and the coins-for-gems dialog; a shortfall is only announced.
class StoreScreen {
public:
    // Opens the currency store for what the balance lacks of the listing's price, and answers
    // whether the player can now pay: at once with true when the balance already covers it.
    static void GoToStoreScreen(const MarrowgateUtils::ProductListing& listing,
                                const std::function<void(bool success)>& callback);
};
