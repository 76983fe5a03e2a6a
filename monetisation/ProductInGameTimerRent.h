#pragma once

#include "monetisation/ProductInGame.h"

namespace MarrowgateUtils::Internal {

// Rents a timer for its rental time; not sold while the timer is rented.
class ProductInGameTimerRent final : public ProductInGame {
public:
    ProductInGameTimerRent(std::string sku, std::string timer, std::string payGemType,
                           int32_t payCount);

    void Register(IStoreImpl& storeDelegate, StoreMemento& memento) override;
    void Activate(StoreMemento& memento, bool active, Analytics* analytics) override;
    std::string GetProductType() const override { return "timer_rent"; }
    std::string ToString() const override;

protected:
    bool CanPurchaseOwn(StoreMemento& memento) override;
    bool UpdateOwnParam(const std::string& key, const RemoteValue& v) override;

private:
    std::string timer_;
};

} // namespace MarrowgateUtils::Internal
