/*
 * Sells an amount of one game currency through the platform store. Register prepares that
 * currency's balance in the memento, and Activate adds the amount and reports the gain to
 * analytics. Remote updates can change both currency and amount, which affects later activations
 * and listings.
 */
#include "monetisation/ProductInAppGemPack.h"

#include <sstream>

#include "monetisation/Analytics.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils::Internal {

ProductInAppGemPack::ProductInAppGemPack(std::string sku, std::string gemType, int32_t count)
    : ProductInApp(std::move(sku)), gemType_(std::move(gemType)), count_(count) {}

void ProductInAppGemPack::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    storeDelegate.RegisterProduct(sku_, true);
    memento.CheckGemInit(gemType_);
}

void ProductInAppGemPack::Activate(StoreMemento& memento, bool active, Analytics* analytics) {
    // Gems already granted are not taken back on a withdrawal.
    if (!active) return;
    memento.AddGems(gemType_, count_);
    // Analytics is optional, and the gems are added before this test, so the player gets them
    // either way.
    if (analytics != nullptr)
        analytics->SourceVirtualResource(gemType_, count_, GetProductType(), sku_);
}

ProductListing ProductInAppGemPack::GetListing() const {
    ProductListing l = ProductInApp::GetListing();
    l.gainCount = count_;
    l.gainType = gemType_;
    return l;
}

std::string ProductInAppGemPack::ToString() const {
    std::ostringstream out;
    out << "[ ProductInAppGemPack sku = " << sku_ << ", referencePrice = " << referencePrice_
        << ", gemType = " << gemType_ << ", count = " << count_ << " ]";
    return out.str();
}

bool ProductInAppGemPack::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key == "gem_type")
        v.ReadString(key, gemType_);
    else if (key == "count")
        v.ReadInt(key, count_);
    else
        return false;
    // Reached for both known keys, even if the value could not be read.
    return true;
}

} // namespace MarrowgateUtils::Internal
