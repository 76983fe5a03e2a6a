#pragma once

#include "services/IRemoteConfigReceiver.h"

namespace MarrowgateUtils {

class GameMetrics;
class Store;

// The game-design parameter registry: defaults from the signed resource, saved edits and remote
// values applied to the game's tunables.
class RemoteGameDesignParamsHolder final : public IRemoteConfigReceiver {
public:
    RemoteGameDesignParamsHolder(GameMetrics* metrics, Store* store)
        : metrics_(metrics), store_(store) {}
    void LoadDefaultValesFromResouce() {}
    void LoadStateFromStorage() {}
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        return false;
    }

private:
    GameMetrics* metrics_;
    Store* store_;
};

} // namespace MarrowgateUtils
