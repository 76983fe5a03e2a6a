#include "economy/StoreScreen.h"

#include "core/GameEventDispatcher.h"
#include "monetisation/IStore.h"
#include "services/Services.h"

void StoreScreen::GoToStoreScreen(const MarrowgateUtils::ProductListing& listing,
                                  const std::function<void(bool success)>& callback) {
    MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
    const std::string currency = listing.currency.value_or("");
    const bool covered = store != nullptr && store->GetVCCount(currency) >= listing.price;
    if (!covered) {
        if (currency == "gems")
            GameEventDispatcher::NotEnoughGems();
        else
            GameEventDispatcher::NotEnoughCoins();
    }
    if (callback) callback(covered);
}
