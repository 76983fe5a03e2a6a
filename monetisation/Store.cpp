#include "monetisation/Store.h"

#include "services/Log.h"

namespace MarrowgateUtils {

Store::Store(std::unique_ptr<IStoreImpl> impl, IPersistentStorage* storage)
    : impl_(std::move(impl)), storage_(storage) {}

bool Store::IsReady() { return initialised_ && impl_ && impl_->IsReady(); }

int Store::GetVCCount(const std::string& /*type*/) { return 0; }

// The catalogue comes with the store's own work: until then it knows no timer and no product.
IGameTimer* Store::GetTimer(const std::string& id) {
    Log::e("Timer {0} is unkown!", id);
    return nullptr;
}

float Store::GetProductPriceFactor(const std::string& sku) {
    Log::w("Invalid product sku {0}", sku);
    return 1.0f;
}

void Store::ResetProductPriceFactor(const std::string& sku, float /*factor*/) {
    Log::w("Invalid product sku {0}", sku);
}

void Store::RegisterAdditionalMetadata(const std::string& key, MetadataProvider provider) {
    metadata_[key] = std::move(provider);
}

void Store::Setup(const nlohmann::json* /*settings*/, bool /*ignoreStorage*/) {}

void Store::Init() {
    if (impl_) impl_->Init();
    initialised_ = true;
}

} // namespace MarrowgateUtils
