/*
 * Turns the settings' store section into calls on the store that register timers, features,
 * dailies, products, the unlock order and batch parameters. Setup reads the one general value,
 * then runs one step per table in a fixed order. Most steps go through ForEach, which wraps each
 * JSON object in an Entry; the step's lambda reads its keys there and registers only if no read
 * failed. Errors travel back as optional text, where nullopt means success, and the first one ends
 * the whole setup. Nothing is rolled back, so whatever was registered before the error stays in
 * the store.
 */
#include "monetisation/StoreConfigurator.h"

#include <functional>

#include "monetisation/ProductInAppFeature.h"
#include "monetisation/ProductInAppGemPack.h"
#include "monetisation/ProductInAppInventory.h"
#include "monetisation/ProductInGameBoost.h"
#include "monetisation/ProductInGameFeature.h"
#include "monetisation/ProductInGameGemPack.h"
#include "monetisation/ProductInGameInventory.h"
#include "monetisation/ProductInGameTimerRent.h"
#include "monetisation/ProductInGameTimerReset.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"

namespace MarrowgateUtils {

using json = nlohmann::ordered_json;
using namespace Internal;

namespace {

// Reads one entry's keys by kind; the first problem is kept and every later read is skipped.
class Entry {
public:
    // Keeps a reference to the JSON rather than a copy, so the object must outlive the Entry. The
    // where text becomes the prefix of every message, as in game_timers[2]: "cooldown" is missing.
    Entry(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

    // In each of these readers the overload without a default makes the key required: it passes a
    // null default down to Read, which then reports an absent key.
    std::string Str(const char* key) { return Read<std::string>(key, nullptr, {}); }
    std::string Str(const char* key, const std::string& dflt) {
        return Read<std::string>(key, &dflt, {});
    }
    int32_t Int(const char* key) { return Read<int32_t>(key, nullptr, 0); }
    int32_t Int(const char* key, int32_t dflt) { return Read<int32_t>(key, &dflt, 0); }
    double Dec(const char* key) { return Read<double>(key, nullptr, 0); }
    double Dec(const char* key, double dflt) { return Read<double>(key, &dflt, 0); }
    bool Bool(const char* key, bool dflt) { return Read<bool>(key, &dflt, false); }
    // There is no default here, so the key must be present, but an empty array is accepted and
    // yields an empty list.
    std::vector<std::string> Strings(const char* key) {
        std::vector<std::string> out;
        if (error) return out;
        auto it = entry_.find(key);
        if (it == entry_.end()) {
            Fail(key, "is missing");
        } else if (!it->is_array()) {
            Fail(key, "is not an array");
        } else {
            for (const json& v : *it) {
                if (!v.is_string()) {
                    Fail(key, "holds a value that is not a string");
                    // The strings read so far are still returned, so a caller has to look at the
                    // error before it uses the list.
                    break;
                }
                out.push_back(v.get<std::string>());
            }
        }
        return out;
    }

    std::optional<std::string> error;

private:
    // A default replaces only an absent key. A key that is present with the wrong type, null
    // included, is an error even where a default exists: "rounds": "two" fails instead of falling
    // back to 1. After a failure the caller gets the none value, which is just a filler and must
    // not be registered.
    template <class T>
    T Read(const char* key, const T* dflt, T none) {
        // Returning early here is what keeps the first problem, since Fail overwrites whatever
        // error is already set.
        if (error) return none;
        auto it = entry_.find(key);
        if (it == entry_.end()) {
            if (dflt != nullptr) return *dflt;
            Fail(key, "is missing");
            return none;
        }
        const json& v = *it;
        if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_string()) return v.get<std::string>();
            Fail(key, "is not a string");
        } else if constexpr (std::is_same_v<T, int32_t>) {
            // The JSON type decides, not the numeric value: 3 passes, while 3.0 was parsed as a
            // float and is refused.
            if (v.is_number_integer()) return Low32(v);
            Fail(key, "is not an integer");
        } else if constexpr (std::is_same_v<T, double>) {
            // Whole numbers must be written with a decimal point: a price of 5 is stored as an
            // integer and refused, 5.0 is accepted.
            if (v.is_number_float()) return v.get<double>();
            Fail(key, "is not a decimal");
        } else {
            if (v.is_boolean()) return v.get<bool>();
            Fail(key, "is not a boolean");
        }
        return none;
    }
    void Fail(const char* key, const char* what) { error = where_ + ": \"" + key + "\" " + what; }

    const json& entry_;
    std::string where_;
};

// Walks a table's entries in order; `add` reads one entry and registers it.
std::optional<std::string> ForEach(const json& list, const char* table,
                                   const std::function<void(Entry&)>& add) {
    // An empty array is valid and registers nothing; anything but an array, null included, is
    // refused before the first entry.
    if (!list.is_array()) return std::string("\"") + table + "\" is not an array";
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(table) + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) return where + " is not an object";
        Entry entry(list[i], where);
        add(entry);
        // Reads never throw on a bad entry, they only set the error, so this check after the
        // callback is what stops the walk. Entries before the bad one have been registered by
        // then.
        if (entry.error) return entry.error;
    }
    return std::nullopt;
}

} // namespace

// Returns nullopt on success, otherwise the text of the first problem met.
std::optional<std::string> StoreConfigurator::Setup(const json& s) {
    if (!s.is_object()) return std::string("the section is not an object");
    // Runs before any table, so a section that fails here registers nothing at all.
    if (Result r = GeneralSetup(s)) return r;
    using Step = Result (StoreConfigurator::*)(const json&);
    // The order of this list decides the order of the steps, whatever order the keys have in the
    // JSON. Keep game_timers ahead of ingame_timers_reset, which looks its timer up in the store
    // and fails if it is absent.
    static const std::pair<const char*, Step> steps[] = {
        {"game_timers", &StoreConfigurator::AddGameTimers},
        {"game_features", &StoreConfigurator::AddGameFeatures},
        {"game_daily", &StoreConfigurator::AddGameDaily},
        {"inapp_features", &StoreConfigurator::AddInAppFeatures},
        {"inapp_consumables", &StoreConfigurator::AddInAppConsumables},
        {"inapp_inventory", &StoreConfigurator::AddInAppInventory},
        {"ingame_features", &StoreConfigurator::AddInGameFeatures},
        {"ingame_consumables", &StoreConfigurator::AddInGameConsumables},
        {"ingame_boosts", &StoreConfigurator::AddInGameBoosts},
        {"ingame_timers_reset", &StoreConfigurator::AddInGameTimersReset},
        {"ingame_timers_rent", &StoreConfigurator::AddInGameTimersRent},
        {"ingame_inventory", &StoreConfigurator::AddInGameInventory},
        {"unlock_timers", &StoreConfigurator::AddUnlockOrder},
        {"batch", &StoreConfigurator::SetupBatchParams},
    };
    for (const auto& [key, step] : steps) {
        auto it = s.find(key);
        // Each table is optional: an absent key skips its step, and a key the list does not name
        // is never looked at.
        if (it == s.end()) continue;
        if (Result r = (this->*step)(*it)) return r;
    }
    return std::nullopt;
}

StoreConfigurator::Result StoreConfigurator::GeneralSetup(const json& s) {
    Entry entry(s, "store");
    // The one required key of the section itself; without it Setup fails even when every table is
    // well formed.
    const double minSpent = entry.Dec("min_spent_no_ads");
    if (entry.error) return entry.error;
    store_.SetMinSpentNoAds(static_cast<float>(minSpent));
    return std::nullopt;
}

// Only the id and the cooldown are required. An entry with just "timer" and "cooldown": 300 gets
// one round, a rent time of 0 and empty strings for all its SKUs and its feature.
StoreConfigurator::Result StoreConfigurator::AddGameTimers(const json& list) {
    return ForEach(list, "game_timers", [&](Entry& e) {
        Internal::GameTimer::Config timer;
        timer.id = e.Str("timer");
        timer.cooldown = e.Int("cooldown");
        timer.rounds = e.Int("rounds", 1);
        timer.unlockSku = e.Str("unlock_sku", "");
        timer.feature = e.Str("feature", "");
        timer.rentSku = e.Str("rent_sku", "");
        timer.rentTime = e.Int("rent_time", 0);
        timer.unlockInRentSku = e.Str("unlock_in_rent_sku", "");
        timer.unlockInRentOff = e.Int("unlock_in_rent_off", 0);
        timer.inventoryRoundsSku = e.Str("inventory_rounds_sku", "");
        if (!e.error) store_.RegisterGameTimer(timer);
    });
}

StoreConfigurator::Result StoreConfigurator::AddGameFeatures(const json& list) {
    return ForEach(list, "game_features", [&](Entry& e) {
        const std::string id = e.Str("feature");
        // A feature that leaves the key out is registered with false as its forced-active flag.
        const bool active = e.Bool("active", false);
        if (!e.error) store_.RegisterFeature(id, active);
    });
}

StoreConfigurator::Result StoreConfigurator::AddGameDaily(const json& list) {
    return ForEach(list, "game_daily", [&](Entry& e) {
        const std::string id = e.Str("daily");
        const std::vector<std::string> rewards = e.Strings("rewards");
        // The daily must not be touched after a failed read, because RegisterGameDaily takes
        // effect in the store at once.
        if (e.error) return;
        GameDaily& daily = store_.RegisterGameDaily(id);
        // A daily read back from the record carries neither its id nor its rewards.
        daily.UpdateConfig(id);
        for (const std::string& sku : rewards) daily.AddReward(sku);
        // Comes last so that the check sees the id and the full list of rewards.
        daily.CheckAfterUpdate();
    });
}

// The three inapp tables share one pattern: the product is registered first, then its reference
// price and category are filed under the same SKU. The price is a decimal amount and is not passed
// to the product itself.
StoreConfigurator::Result StoreConfigurator::AddInAppFeatures(const json& list) {
    return ForEach(list, "inapp_features", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string feature = e.Str("feature");
        const double price = e.Dec("price");
        const std::string category = e.Str("category", "default");
        if (e.error) return;
        store_.RegisterProduct(std::make_unique<ProductInAppFeature>(sku, feature));
        store_.AddReferencePrice(sku, price);
        store_.AddReferenceCategory(sku, category);
    });
}

StoreConfigurator::Result StoreConfigurator::AddInAppConsumables(const json& list) {
    return ForEach(list, "inapp_consumables", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string gem = e.Str("gem");
        const int32_t count = e.Int("count");
        const double price = e.Dec("price");
        const std::string category = e.Str("category", "default");
        // One check after all the reads is enough, as a failure in any of them leaves the error
        // set; without it a product with an empty SKU or a count of 0 could be registered.
        if (e.error) return;
        store_.RegisterProduct(std::make_unique<ProductInAppGemPack>(sku, gem, count));
        store_.AddReferencePrice(sku, price);
        store_.AddReferenceCategory(sku, category);
    });
}

StoreConfigurator::Result StoreConfigurator::AddInAppInventory(const json& list) {
    return ForEach(list, "inapp_inventory", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const int32_t packs = e.Int("packs");
        const int32_t count = e.Int("count");
        const double price = e.Dec("price");
        const std::string category = e.Str("category", "default");
        if (e.error) return;
        store_.RegisterProduct(std::make_unique<ProductInAppInventory>(sku, packs, count));
        store_.AddReferencePrice(sku, price);
        store_.AddReferenceCategory(sku, category);
    });
}

// Unlike the inapp tables, the ingame ones take a currency name and a whole-number amount, both
// required, and pass them to the product's constructor; no reference price or category is filed.
StoreConfigurator::Result StoreConfigurator::AddInGameFeatures(const json& list) {
    return ForEach(list, "ingame_features", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string feature = e.Str("feature");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        if (!e.error)
            store_.RegisterProduct(
                std::make_unique<ProductInGameFeature>(sku, feature, payGem, payCount));
    });
}

// Exchanges one currency for another: get_gem and get_count describe what is gained, pay_gem and
// pay_count what it costs.
StoreConfigurator::Result StoreConfigurator::AddInGameConsumables(const json& list) {
    return ForEach(list, "ingame_consumables", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string getGem = e.Str("get_gem");
        const int32_t getCount = e.Int("get_count");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        if (!e.error)
            store_.RegisterProduct(
                std::make_unique<ProductInGameGemPack>(sku, getGem, getCount, payGem, payCount));
    });
}

StoreConfigurator::Result StoreConfigurator::AddInGameBoosts(const json& list) {
    return ForEach(list, "ingame_boosts", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        // Optional, but when given it must be a decimal: 1 is refused, 1.0 is read.
        const double increment = e.Dec("price_increment_factor", 0.0);
        if (!e.error)
            store_.RegisterProduct(std::make_unique<ProductInGameBoost>(
                sku, payGem, payCount, static_cast<float>(increment)));
    });
}

StoreConfigurator::Result StoreConfigurator::AddInGameTimersReset(const json& list) {
    return ForEach(list, "ingame_timers_reset", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string timer = e.Str("timer");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        const bool decrement = e.Bool("decrement_price", false);
        const double increment = e.Dec("price_increment_factor", 0.0);
        // Handed on as written: any string gets through this step, and "plain" stands in only when
        // the key is absent.
        const std::string fnc = e.Str("price_factor_fnc", "plain");
        const double baseFactor = e.Dec("base_factor", 0.0);
        if (e.error) return;
        store_.RegisterProduct(std::make_unique<ProductInGameTimerReset>(
            sku, timer, payGem, payCount, decrement, static_cast<float>(increment), fnc,
            static_cast<float>(baseFactor)));
        // The reset's price lives on its timer, so it cannot do without one.
        if (!store_.HasTimer(timer))
            e.error = "ingame_timers_reset " + sku + ": timer \"" + timer + "\" is not declared";
    });
}

StoreConfigurator::Result StoreConfigurator::AddInGameTimersRent(const json& list) {
    return ForEach(list, "ingame_timers_rent", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const std::string timer = e.Str("timer");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        if (!e.error)
            store_.RegisterProduct(
                std::make_unique<ProductInGameTimerRent>(sku, timer, payGem, payCount));
    });
}

// The last four keys shape the cost: pay_gem and pay_count are required, while the increment, the
// function name and the cap fall back to 0.0, "plain" and 0.
StoreConfigurator::Result StoreConfigurator::AddInGameInventory(const json& list) {
    return ForEach(list, "ingame_inventory", [&](Entry& e) {
        const std::string sku = e.Str("sku");
        const int32_t packs = e.Int("packs");
        const int32_t count = e.Int("count");
        const std::string payGem = e.Str("pay_gem");
        const int32_t payCount = e.Int("pay_count");
        const double increment = e.Dec("price_increment_factor", 0.0);
        const std::string fnc = e.Str("price_factor_fnc", "plain");
        const int32_t cap = e.Int("price_cap", 0);
        if (!e.error)
            store_.RegisterProduct(std::make_unique<ProductInGameInventory>(
                sku, packs, count, payGem, payCount, static_cast<float>(increment), fnc, cap));
    });
}

// The entries are bare strings, not objects, so ForEach does not fit and the array is walked here.
// Array order becomes the unlock order, and a repeated id is added twice; ids are not compared
// with the declared timers.
StoreConfigurator::Result StoreConfigurator::AddUnlockOrder(const json& list) {
    if (!list.is_array()) return std::string("\"unlock_timers\" is not an array");
    for (const json& id : list) {
        if (!id.is_string())
            return std::string("\"unlock_timers\" holds a value that is not a string");
        store_.AddUnlockOrder(id.get<std::string>());
    }
    return std::nullopt;
}

// Takes an object keyed by currency type instead of an array, so the key itself supplies the type
// and all three integers under it are required. A problem is located by that key, as in
// batch.gems: "minutes_to_fill" is missing.
StoreConfigurator::Result StoreConfigurator::SetupBatchParams(const json& batch) {
    if (!batch.is_object()) return std::string("\"batch\" is not an object");
    for (const auto& [type, params] : batch.items()) {
        if (!params.is_object()) return "batch." + type + " is not an object";
        Entry e(params, "batch." + type);
        const int32_t low = e.Int("low_batch_level");
        const int32_t minutes = e.Int("minutes_to_fill");
        const int32_t fill = e.Int("batch_fill_count");
        // Checked inside the loop, so types listed earlier are already configured when a later one
        // fails.
        if (e.error) return e.error;
        store_.ConfigureBatchParams(type, low, minutes, fill);
    }
    return std::nullopt;
}

} // namespace MarrowgateUtils
