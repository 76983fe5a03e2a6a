/*
 * Sells inventory items through the platform store. The SKU doubles as the inventory key, so
 * activation adds the items under the product's own name. The amount is packs times count, both of
 * which remote updates can change.
 */
#include "monetisation/ProductInAppInventory.h"

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils::Internal {

ProductInAppInventory::ProductInAppInventory(std::string sku, int32_t packs, int32_t count)
    : ProductInApp(std::move(sku)), packs_(packs), count_(count) {}

void ProductInAppInventory::Register(IStoreImpl& storeDelegate, StoreMemento&) {
    // Nothing is prepared in the memento here, unlike the feature and gem pack products.
    storeDelegate.RegisterProduct(sku_, true);
}

void ProductInAppInventory::Activate(StoreMemento& memento, bool active, Analytics*) {
    // Three packs of 5 add 15 items. The product is formed in 64 bits, and a zero or negative
    // result adds nothing.
    const int64_t items = static_cast<int64_t>(packs_) * count_;
    if (active && items > 0) memento.AddInventory(sku_, static_cast<int32_t>(items));
}

ProductListing ProductInAppInventory::GetListing() const {
    ProductListing l = ProductInApp::GetListing();
    l.inventoryPacks = packs_;
    l.inventoryCount = count_;
    return l;
}

std::string ProductInAppInventory::ToString() const {
    return "[ ProductInAppInventory sku = " + sku_ + ", packs = " + std::to_string(packs_) +
           ", count = " + std::to_string(count_) + " ]";
}

bool ProductInAppInventory::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key == "count")
        v.ReadInt(key, count_);
    else if (key == "packs")
        v.ReadInt(key, packs_);
    else
        return false;
    return true;
}

} // namespace MarrowgateUtils::Internal
