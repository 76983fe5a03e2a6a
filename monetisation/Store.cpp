#include "monetisation/Store.h"

namespace MarrowgateUtils {

Store::Store(std::unique_ptr<IStoreImpl> impl, IPersistentStorage* storage)
    : impl_(std::move(impl)), storage_(storage) {}

bool Store::IsReady() { return initialised_ && impl_ && impl_->IsReady(); }

int Store::GetVCCount(const std::string& /*type*/) { return 0; }

void Store::RegisterAdditionalMetadata(const std::string& key, MetadataProvider provider) {
    metadata_[key] = std::move(provider);
}

void Store::Setup(const nlohmann::json* /*settings*/, bool /*ignoreStorage*/) {}

void Store::Init() {
    if (impl_) impl_->Init();
    initialised_ = true;
}

} // namespace MarrowgateUtils
