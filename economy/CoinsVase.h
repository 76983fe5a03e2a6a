#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/Vase.h"

// The coins jar.
// Not built yet: the jar itself; only the count of continue openings and a checkout with
// nothing to buy.
class CoinsVase : public Vase {
public:
    using CheckoutCallback =
        std::function<void(std::vector<std::string> succeeded, std::vector<std::string> failed)>;

    // Openings of the continue jar in the current run.
    static inline int32_t gameOverOpenings = 1;

    bool CanCheckout() const { return true; }
    void Checkout(const CheckoutCallback& callback) {
        if (callback) callback({}, {});
    }
};
