/*
 * Shared behaviour of products that the platform store sells. A purchase is only started here, and
 * the price, display text and currency that listing messages deliver are kept for GetListing.
 * Remote updates set the reference price, which is stored apart from the store's own price.
 */
#include "monetisation/ProductInApp.h"

#include "monetisation/RemoteValue.h"
#include "monetisation/StoreImpl.h"
#include "services/PlatformMessages.h"

namespace MarrowgateUtils::Internal {

bool ProductInApp::purchaseIntent(Store&, IStoreImpl& storeDelegate) {
    storeDelegate.StartPurchase(sku_);
    return true;
}

void ProductInApp::UpdateListing(const MessageProductListing& msg) {
    displayPrice_ = msg.displayPrice;
    price_ = msg.price > 0 ? msg.price : 0;
    currency_ = msg.currency;
}

ProductListing ProductInApp::GetListing() const {
    ProductListing l;
    l.sku = sku_;
    l.displayPrice = displayPrice_;
    l.price = price_;
    l.currency = currency_;
    l.referencePrice = referencePrice_;
    return l;
}

bool ProductInApp::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                         const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& key = path[idx];
    const RemoteValue v(value);
    if (key == "price") {
        double price = 0;
        if (v.ReadDouble(key, price)) SetReferencePrice(price);
        // True means the key is known, even if its value could not be read; the reference price
        // then stays as it was.
        return true;
    }
    // Subclasses see only the keys not taken above.
    return UpdateOwnParam(key, v);
}

} // namespace MarrowgateUtils::Internal
