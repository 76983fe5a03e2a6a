#pragma once

namespace MarrowgateUtils {

// The store's adapter to the platform store.
class IStoreImpl {
public:
    virtual ~IStoreImpl() = default;
    virtual void Init() = 0;
    // The platform store can sell.
    virtual bool IsReady() = 0;
};

// The adapter over the platform plugin's store class. Until the plugin's billing is wired it is
// ready at once and sells nothing.
class StoreAndroid final : public IStoreImpl {
public:
    void Init() override {}
    bool IsReady() override { return true; }
};

} // namespace MarrowgateUtils
