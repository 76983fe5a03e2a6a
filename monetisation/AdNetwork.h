#pragma once

#include <nlohmann/json.hpp>

#include "services/IRemoteConfigReceiver.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class Analytics;
class Store;

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
};

// The ad-placement service, set up from the settings resource's "adnetwork" section.
// Not built yet: placements, rewards and remote keys; setup and start do nothing and every remote
// key is unknown.
class AdNetwork final : public IAdNetwork, public IRemoteConfigReceiver {
public:
    explicit AdNetwork(IPersistentStorage* storage) : storage_(storage) {}
    void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }
    void SetStore(Store* store) { store_ = store; }
    // `settings` is the "adnetwork" section, or null when the resource had none.
    void Setup(const nlohmann::ordered_json* /*settings*/) {}
    void Init() {}
    // Not built yet: the ad-network record starts afresh here on a full reset.
    void ResetAll() {}
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        return false;
    }

private:
    IPersistentStorage* storage_;
    Analytics* analytics_ = nullptr;
    Store* store_ = nullptr;
};

} // namespace MarrowgateUtils
