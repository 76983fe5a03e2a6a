/*
 * Exchanges one game currency for another. The base class handles the currency paid, while this
 * class adds the currency gained, reports it to analytics and shows it in the listing. Remote
 * updates treat the two sides separately: gem_type and count are read here, pay_gem_type and
 * pay_count in the base class.
 */
#include "monetisation/ProductInGameGemPack.h"

#include "monetisation/Analytics.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils::Internal {

ProductInGameGemPack::ProductInGameGemPack(std::string sku, std::string gemType, int32_t count,
                                           std::string payGemType, int32_t payCount)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount), gemType_(std::move(gemType)),
      count_(count) {}

void ProductInGameGemPack::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    // Two currencies need preparing: the one gained here, the one paid in the base call.
    memento.CheckGemInit(gemType_);
    ProductInGame::Register(storeDelegate, memento);
}

void ProductInGameGemPack::Activate(StoreMemento& memento, bool active, Analytics* analytics) {
    if (!active) return;
    // This is only the gain; payment goes through the store in purchaseIntent.
    memento.AddGems(gemType_, count_);
    if (analytics != nullptr)
        analytics->SourceVirtualResource(gemType_, count_, GetProductType(), sku_);
}

ProductListing ProductInGameGemPack::GetListing() const {
    ProductListing l = ProductInGame::GetListing();
    l.gainCount = count_;
    l.gainType = gemType_;
    return l;
}

std::string ProductInGameGemPack::ToString() const {
    return "[ ProductInGameGemPack sku = " + sku_ + ", gemType = " + gemType_ +
           ", count = " + std::to_string(count_) + PayText() + " ]";
}

bool ProductInGameGemPack::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key == "gem_type")
        v.ReadString(key, gemType_);
    else if (key == "count")
        v.ReadInt(key, count_);
    else
        return false;
    return true;
}

} // namespace MarrowgateUtils::Internal
