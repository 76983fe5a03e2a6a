#pragma once

#include <chrono>
#include <string>

#include "monetisation/Analytics.h"
#include "services/TimeKeeper.h"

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
    // Not built yet: the saved profile; until then play time counts from when it was made or
    // last reset, and there is no best score.
    std::chrono::duration<double> GetPlayTime() const { return TimeKeeper::Now() - startTime_; }
    int GetMaxScoreAchieved() const { return 0; }
    void ResetAll() { startTime_ = TimeKeeper::Now(); }
    void EnterScreen(const std::string&, const std::string&) override {}
    void RegisterPurchase(const ProductListing& listing, const std::string&,
                          const std::string&) override {
        totalSpent_ += listing.referencePrice;
    }
    // The player's real-money spend, as a sum of reference prices.
    double GetTotalSpent() const { return totalSpent_; }

private:
    IPersistentStorage* storage_;
    IFacebook* facebook_;
    IGameServices* gameServices_;
    Store* store_;
    double totalSpent_ = 0;
    TimeKeeper::TimePoint startTime_ = TimeKeeper::Now();
};

} // namespace MarrowgateUtils
