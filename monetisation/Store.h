#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "monetisation/StoreImpl.h"
#include "services/IRemoteConfigReceiver.h"
#include "services/Record.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class IPlatformServices;
class Analytics;
class GameMetrics;

// A store timer: rounds that are used up and refill after a cooldown.
class IGameTimer {
public:
    virtual ~IGameTimer() = default;
    // Uses one round and starts the refill.
    virtual void ConsumeRound() = 0;
    // A round is refilling.
    virtual bool IsWaitting() = 0;
};

// The store service as the game sees it.
class IStore {
public:
    virtual ~IStore() = default;
    // The store can sell.
    virtual bool IsReady() = 0;
    // The balance of a virtual currency ("coins", "gems").
    virtual int GetVCCount(const std::string& type) = 0;
    // The timer of that id, or null (logged) when there is none.
    virtual IGameTimer* GetTimer(const std::string& id) = 0;
    virtual float GetProductPriceFactor(const std::string& sku) = 0;
    virtual void ResetProductPriceFactor(const std::string& sku, float factor) = 0;
};

// The store service: currencies, features, products and purchases, timers and dailies. Start-up
// sets it up from the settings resource's "store" section and initialises it once the saved
// records are loaded; its catalogue and purchases come with the store's own work.
class Store final : public IStore, public IRemoteConfigReceiver {
public:
    using MetadataProvider = std::function<BoxedValue(const std::string& key)>;

    Store(std::unique_ptr<IStoreImpl> impl, IPersistentStorage* storage);

    bool IsReady() override;
    int GetVCCount(const std::string& type) override;
    IGameTimer* GetTimer(const std::string& id) override;
    float GetProductPriceFactor(const std::string& sku) override;
    void ResetProductPriceFactor(const std::string& sku, float factor) override;
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        return false;
    }

    void RegisterAdditionalMetadata(const std::string& key, MetadataProvider provider);
    void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }
    void SetPlatformServices(IPlatformServices* platform) { platform_ = platform; }
    void SetGameMetrics(GameMetrics* metrics) { gameMetrics_ = metrics; }

    // `settings` is the "store" section, or null when the resource had none.
    void Setup(const nlohmann::json* settings, bool ignoreStorage);
    void Init();
    void LongTick() {}

private:
    std::unique_ptr<IStoreImpl> impl_;
    IPersistentStorage* storage_;
    Analytics* analytics_ = nullptr;
    IPlatformServices* platform_ = nullptr;
    GameMetrics* gameMetrics_ = nullptr;
    std::map<std::string, MetadataProvider> metadata_;
    bool initialised_ = false;
};

} // namespace MarrowgateUtils
