#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace MarrowgateUtils {

class Store;

// Turns the settings resource's "store" section into the store's catalogue: timers, features,
// dailies, products, the timer unlock order and the gift budget. It keeps nothing itself.
class StoreConfigurator {
public:
    explicit StoreConfigurator(Store& store) : store_(store) {}

    // Registers everything in the section's order (the settings are read in file order). The
    // section is trusted configuration: the first missing or mistyped value stops the setup and is
    // returned; what came before stays.
    std::optional<std::string> Setup(const nlohmann::ordered_json& settings);

private:
    // Each step throws nothing: it returns the configuration error it met.
    using Result = std::optional<std::string>;
    Result GeneralSetup(const nlohmann::ordered_json& s);
    Result AddGameTimers(const nlohmann::ordered_json& list);
    Result AddGameFeatures(const nlohmann::ordered_json& list);
    Result AddGameDaily(const nlohmann::ordered_json& list);
    Result AddInAppFeatures(const nlohmann::ordered_json& list);
    Result AddInAppConsumables(const nlohmann::ordered_json& list);
    Result AddInAppInventory(const nlohmann::ordered_json& list);
    Result AddInGameFeatures(const nlohmann::ordered_json& list);
    Result AddInGameConsumables(const nlohmann::ordered_json& list);
    Result AddInGameBoosts(const nlohmann::ordered_json& list);
    Result AddInGameTimersReset(const nlohmann::ordered_json& list);
    Result AddInGameTimersRent(const nlohmann::ordered_json& list);
    Result AddInGameInventory(const nlohmann::ordered_json& list);
    Result AddUnlockOrder(const nlohmann::ordered_json& list);
    Result SetupBatchParams(const nlohmann::ordered_json& batch);

    Store& store_;
};

} // namespace MarrowgateUtils
