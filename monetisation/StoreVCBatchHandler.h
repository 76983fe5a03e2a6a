#pragma once

#include <cstdint>
#include <string>

namespace MarrowgateUtils {

struct StoreMemento;

// The gift budget of gems: refilled by a fixed amount when it runs low and enough time (local
// clock) has passed since the last refill.
class StoreVCBatchHandler {
public:
    int32_t lowBatchLevel = 5;
    int32_t minutesToFill = 60;
    int32_t batchFillCount = 50;

    // The type is accepted for the configuration's sake; the budget is always the gems one.
    void SetBatchParams(const std::string& type, int32_t lowLevel, int32_t minsToFill,
                        int32_t fillCount);
    // Refills when the budget is at most the low level and the wait is over.
    void Check(StoreMemento& memento) const;
    // Refills when the budget is below the request and the wait is over.
    void TryToFillIfNeeded(StoreMemento& memento, int32_t count) const;

private:
    bool WaitIsOver(int64_t lastFill) const;
    void Fill(StoreMemento& memento) const;
};

} // namespace MarrowgateUtils
