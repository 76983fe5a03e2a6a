/*
 * Rents out a timer held in the memento for game currency. Register prepares the timer and the
 * paying currency, CanPurchaseOwn blocks the sale during a rental, and Activate starts one. The
 * timer is looked up by name on each use, so no pointer into the memento is kept.
 */
#include "monetisation/ProductInGameTimerRent.h"

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/Log.h"

namespace MarrowgateUtils::Internal {

ProductInGameTimerRent::ProductInGameTimerRent(std::string sku, std::string timer,
                                               std::string payGemType, int32_t payCount)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount), timer_(std::move(timer)) {}

void ProductInGameTimerRent::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    memento.CheckTimerInit(timer_);
    ProductInGame::Register(storeDelegate, memento);
}

// Called by the base CanPurchase only once the balance covers the price. A timer without an entry
// counts as not rented.
bool ProductInGameTimerRent::CanPurchaseOwn(StoreMemento& memento) {
    auto it = memento.timers.find(timer_);
    return it == memento.timers.end() || !it->second.IsRented();
}

void ProductInGameTimerRent::Activate(StoreMemento& memento, bool, Analytics*) {
    auto it = memento.timers.find(timer_);
    if (it == memento.timers.end()) {
        // An unknown name is logged and nothing is rented.
        Log::e("Timer {0} not found!", timer_);
        return;
    }
    it->second.Rent();
}

std::string ProductInGameTimerRent::ToString() const {
    return "[ ProductInGameTimerRent sku = " + sku_ + ", timer = " + timer_ + PayText() + " ]";
}

bool ProductInGameTimerRent::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key != "timer") return false;
    v.ReadString(key, timer_);
    return true;
}

} // namespace MarrowgateUtils::Internal
