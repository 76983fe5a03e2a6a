/*
 * Decides when the gems budget in the saved record grows, and by how much. Both entry points share
 * the time check and the refill and differ only in the threshold. The object holds just the
 * parameters; count and last refill time live in the record, and without a "gems" entry nothing
 * happens.
 */
#include "monetisation/StoreVCBatchHandler.h"

#include "monetisation/StoreMemento.h"
#include "services/Log.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {

void StoreVCBatchHandler::SetBatchParams(const std::string&, int32_t lowLevel, int32_t minsToFill,
                                         int32_t fillCount) {
    lowBatchLevel = lowLevel;
    minutesToFill = minsToFill;
    batchFillCount = fillCount;
}

bool StoreVCBatchHandler::WaitIsOver(int64_t lastFill) const {
    const double minutes =
        static_cast<double>(TimeKeeper::ToMillis(TimeKeeper::LocalNow()) - lastFill) / 60000.0;
    // A last refill later than the current clock gives negative minutes, so the wait lasts until
    // the clock catches up.
    return minutes >= minutesToFill;
}

void StoreVCBatchHandler::Fill(StoreMemento& memento) const {
    StoreMemento::BatchInfo& batch = memento.gemsBatch["gems"];
    batch.count = SaturatingAdd(batch.count, batchFillCount);
    batch.lastFill = TimeKeeper::ToMillis(TimeKeeper::LocalNow());
    Log::d("Refilled gem batch with {0} gems. ({1})", batchFillCount, batch.count);
}

void StoreVCBatchHandler::Check(StoreMemento& memento) const {
    auto it = memento.gemsBatch.find("gems");
    if (it == memento.gemsBatch.end()) return;
    if (it->second.count <= lowBatchLevel && WaitIsOver(it->second.lastFill)) Fill(memento);
}

void StoreVCBatchHandler::TryToFillIfNeeded(StoreMemento& memento, int32_t count) const {
    auto it = memento.gemsBatch.find("gems");
    if (it == memento.gemsBatch.end()) return;
    // One refill at most: 3 left, a request of 60 and a fill of 50 end at 53, still short.
    if (it->second.count < count && WaitIsOver(it->second.lastFill)) Fill(memento);
}

} // namespace MarrowgateUtils
