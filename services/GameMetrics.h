#pragma once

#include <string>

#include "monetisation/Analytics.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class IFacebook;
class IGameServices;
class Store;

// Player metrics: play time, spend, best level and score, named values.
class IGameMetrics {
public:
    virtual ~IGameMetrics() = default;
};

// Also an analytics driver: it counts what the analytics hub reports.
class GameMetrics final : public IGameMetrics, public IAnalyticsDriver {
public:
    GameMetrics(IPersistentStorage* storage, IFacebook* facebook, IGameServices* gameServices,
                Store* store)
        : storage_(storage), facebook_(facebook), gameServices_(gameServices), store_(store) {}
    void LoadStateFromStorage() {}
    void EnterScreen(const std::string&, const std::string&) override {}
    void RegisterPurchase(const ProductListing& listing, const std::string&,
                          const std::string&) override {
        totalSpent_ += listing.referencePrice;
    }
    // The player's real-money spend, as a sum of reference prices.
    double GetTotalSpent() const { return totalSpent_; }

private:
    [[maybe_unused]] IPersistentStorage* storage_;
    [[maybe_unused]] IFacebook* facebook_;
    [[maybe_unused]] IGameServices* gameServices_;
    [[maybe_unused]] Store* store_;
    double totalSpent_ = 0;
};

} // namespace MarrowgateUtils
