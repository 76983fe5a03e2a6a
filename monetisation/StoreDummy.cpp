/*
 * Keeps registered SKUs in a set and logs the calls that have a body here; registering a SKU again
 * leaves one entry but still logs.
 */
#include "monetisation/StoreDummy.h"

#include "services/Log.h"

namespace MarrowgateUtils {

void StoreDummy::RegisterProduct(const std::string& sku, bool consumable) {
    validSkus_.insert(sku);
    Log::d("MarrowgateUtils.StoreDummy::RegisterProduct({0}, {1})", sku,
           consumable ? "True" : "False");
}

void StoreDummy::RestorePurchases() { Log::d("MarrowgateUtils.StoreDummy::RestorePurchases()"); }

void StoreDummy::RequestReview() { Log::d("MarrowgateUtils.StoreDummy::RequestReview()"); }

} // namespace MarrowgateUtils
