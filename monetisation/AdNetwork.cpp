/*
 * Decides whether a request for an ad is granted, which network serves it and what reward then
 * waits to be collected. Setup restores the saved placements and lays the JSON settings over them;
 * remote values can change both later. RequestAd applies the limits, picks the first ready driver
 * and hands back a holder whose Show goes through the placement to that driver. A rewarded ad that
 * the driver accepts leaves its reward here until CollectReward passes it to the store. Placements
 * and the time of the last ad live in one memento shared with the storage, so replacing the
 * memento replaces all of them.
 */
#include "monetisation/AdNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/Random.h"
#include "monetisation/Analytics.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"

namespace MarrowgateUtils {

namespace {
using Json = nlohmann::ordered_json;

// The cast drops the fraction, so 59.9 seconds count as 59. The result is negative when t lies
// ahead of the clock.
int64_t WholeSecondsSince(TimeKeeper::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(TimeKeeper::Now() - t).count();
}

// The reverse of WholeSecondsSince, used when a record is read. A negative count is taken as 0,
// which means just now, and a huge one is cut to 2^40 seconds.
TimeKeeper::TimePoint SecondsAgo(int64_t secs) {
    return TimeKeeper::Now() - std::chrono::seconds(std::clamp<int64_t>(secs, 0, int64_t{1} << 40));
}

// A missing element fails the read, so a record without it is not mistaken for one holding zero
// seconds.
bool ReadSeconds(pugi::xml_node node, int64_t& secs) {
    if (!node) return false;
    return xml::ReadText(node, secs);
}

// The holder of an ad that will not be shown.
class NoAd final : public IAdHolder {
public:
    // RequestAd returns this in place of null, so a caller may call Show without checking first.
    bool WillShow() const override { return false; }
    void Show() override {}
};

// Owns nothing: the driver, the placement and the network are references. The placement sits in
// the memento, so a holder must be used before the memento is replaced and must not outlive the
// AdNetwork.
class AdHolder final : public IAdHolder {
public:
    AdHolder(IAdNetworkDriver& driver, AdPlacement& placement, AdNetwork& adNetwork)
        : driver_(driver), placement_(placement), adNetwork_(adNetwork) {}
    bool WillShow() const override { return true; }
    void Show() override {
        Log::d("===============================> SHOWING AD!!!! <===========================");
        // Reported before the driver is called, so this counts attempts, including those the
        // driver then turns down.
        if (Analytics* analytics = adNetwork_.analytics())
            analytics->AdNetworkTryDisplay(driver_.GetName());
        placement_.ShowAd(driver_, adNetwork_);
    }

private:
    IAdNetworkDriver& driver_;
    AdPlacement& placement_;
    AdNetwork& adNetwork_;
};

// Returns a pointer into `o`, good only while `o` lives and is not changed, or null when the key
// is absent.
const Json* Member(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() ? &*it : nullptr;
}
// Accepts JSON integers only: 5 passes, while 5.0 and "5" are refused. On failure `out` keeps its
// former value.
bool ReadInt(const Json& o, const char* key, int32_t& out) {
    const Json* v = Member(o, key);
    if (v == nullptr || !v->is_number_integer()) return false;
    out = Internal::Low32(*v);
    return true;
}
bool ReadString(const Json& o, const char* key, std::string& out) {
    const Json* v = Member(o, key);
    if (v == nullptr || !v->is_string()) return false;
    out = v->get<std::string>();
    return true;
}
// The result is false in every case, so a check can log its reason and fail in one return
// statement.
bool Refuse(const char* what) {
    Log::e("AdNetwork settings: {0}", std::string(what));
    return false;
}
} // namespace

// --- Rewards ---

void AdRewardGems::InformReward(Store* store, const std::string& network) {
    // Without a store the reward is dropped silently; CollectReward passes on whatever store it
    // has, null included.
    if (store != nullptr) store->AdRewardGems(gemType, count, network);
}

std::string AdRewardGems::ToString() const {
    return "[ AdRewardGem gemType = " + gemType + ", count = " + std::to_string(count) + " ]";
}

bool AdRewardGems::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                         const std::string& value) {
    if (idx >= path.size()) return false;
    const Internal::RemoteValue v(value);
    // The comma makes the result true once the key is known, whatever comes of reading the value.
    // False means that the path names nothing here.
    if (path[idx] == "gem_type") return v.ReadString("gem_type", gemType), true;
    if (path[idx] == "count") return v.ReadInt("count", count), true;
    return false;
}

void AdRewardFeature::InformReward(Store* store, const std::string& network) {
    if (store != nullptr) store->AdRewardFeature(feature, network);
}

bool AdRewardFeature::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                            const std::string& value) {
    if (idx >= path.size() || path[idx] != "sku") return false;
    // The remote key is "sku", as in the settings, although the field it fills has another name.
    Internal::RemoteValue(value).ReadString("sku", feature);
    return true;
}

bool AdRewardBoost::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                          const std::string& value) {
    if (idx >= path.size() || path[idx] != "sku") return false;
    Internal::RemoteValue(value).ReadString("sku", boost);
    return true;
}

std::string AdNetworkPreference::ToString() const {
    return "[ name = " + name + ", order = " + std::to_string(order) + " ]";
}

// --- AdPlacement ---

AdPlacement& AdPlacement::SetSkipCount(int32_t min, int32_t max) {
    minSkipCount = min;
    maxSkipCount = max;
    // Draws at once, so the count already fits the new range at the next ShouldShowAd.
    DrawSkipCount();
    return *this;
}

// A fixed count draws nothing, so the game's random sequence is not moved by it.
void AdPlacement::DrawSkipCount() {
    // The + 1 lets the maximum itself be drawn: a range of 2 to 4 calls Range(2, 5). A maximum
    // below the minimum counts as fixed and gives the minimum.
    skipCount = maxSkipCount > minSkipCount ? engine::Random::Range(minSkipCount, maxSkipCount + 1)
                                            : minSkipCount;
}

void AdPlacement::SortNetworks() {
    // Stable, so networks of equal order keep the sequence in which they were added.
    std::stable_sort(networks.begin(), networks.end(),
                     [](const AdNetworkPreference& a, const AdNetworkPreference& b) {
                         return a.order < b.order;
                     });
}

void AdPlacement::AddNetwork(AdNetworkPreference preference) {
    // A name occurs once in the list: adding it again replaces the entry, and the sort then moves
    // it to its new place. RequestAd relies on the list being sorted, as it takes the first ready
    // network.
    auto it = std::find_if(networks.begin(), networks.end(),
                           [&](const AdNetworkPreference& p) { return p.name == preference.name; });
    if (it != networks.end())
        *it = std::move(preference);
    else
        networks.push_back(std::move(preference));
    SortNetworks();
}

void AdPlacement::PrioritizeDriver(const std::string& network) {
    // The chosen network gets 1 and the others 2, 3 and so on in their present sequence. With a,
    // b, c and c chosen, a becomes 2, b 3 and c 1, so the list ends as c, a, b. The configured
    // orders are overwritten; a name not in the list leaves the sequence as it was.
    int32_t next = 2;
    for (AdNetworkPreference& p : networks) p.order = p.name == network ? 1 : next++;
    SortNetworks();
}

void AdPlacement::Init(IAdNetworkDriver& driver) const {
    // The driver must know the placement under the same kind that RequestAd and ShowAd later ask
    // it for; all three go by IsRewarded.
    if (IsRewarded())
        driver.InitPlacementRewarded(name);
    else
        driver.InitPlacementRegular(name);
}

bool AdPlacement::ShouldShowAd() {
    // This is more than a query: a call that passes the first two checks uses up one skip, so it
    // should be made once per real request. Calls refused for being disabled or too early leave
    // the count alone.
    if (!enabled) {
        Log::d("Ad placement {0} is disabled.", name);
        return false;
    }
    // Whole minutes, rounded down: 119 seconds are 1 minute, so a minTime of 2 is met from 120
    // seconds on.
    const int64_t m = WholeSecondsSince(lastShown) / 60;
    if (m < minTime) {
        Log::d("Ad time span {0} is not min span {1} yet...", m, minTime);
        return false;
    }
    // Compares the value before the decrement. With a count of 2, two calls are refused (2 to 1,
    // then 1 to 0) and the third passes. Once more than maxTime minutes have gone by, the
    // remaining skips no longer hold the ad back.
    const int32_t before = skipCount--;
    if (before > 0 && m <= maxTime) {
        Log::d("Ad skip count is now {0} and time span {1} it not max {2} yet...", skipCount, m,
               maxTime);
        return false;
    }
    // The next round's count is drawn on approval, before RequestAd has asked any driver.
    DrawSkipCount();
    return true;
}

bool AdPlacement::ShowAd(IAdNetworkDriver& driver, AdNetwork& adNetwork) {
    // Stamped before the driver is called, so a failed attempt also starts the minTime wait.
    lastShown = TimeKeeper::Now();
    if (!IsRewarded()) return driver.ShowRegularAd(name);
    // The reward is handed over only when the driver reports success; after a failure any reward
    // already waiting stays as it was.
    if (!driver.ShowRewardedAd(name)) return false;
    adNetwork.SetReward(reward, driver.GetName());
    return true;
}

bool AdPlacement::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                        const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& key = path[idx];
    const Internal::RemoteValue v(value);
    if (key == "enabled") return v.ReadBool(key, enabled), true;
    if (key == "min_time") return v.ReadInt(key, minTime), true;
    if (key == "max_time") return v.ReadInt(key, maxTime), true;
    // A new range takes effect at the next draw; the count now running is not touched.
    if (key == "skip_count_min") return v.ReadInt(key, minSkipCount), true;
    if (key == "skip_count_max") return v.ReadInt(key, maxSkipCount), true;
    // The reward reads the rest of the path, so it gets the index after "reward". A placement
    // without a reward refuses the path.
    if (key == "reward")
        return reward != nullptr && reward->UpdateParamFromRemote(path, idx + 1, value);
    // Expects "network", a name, then "order", hence the two further elements. A network the
    // placement does not list is refused, not added.
    if (key == "network" && idx + 2 < path.size() && path[idx + 2] == "order") {
        auto it = std::find_if(networks.begin(), networks.end(), [&](const AdNetworkPreference& p) {
            return p.name == path[idx + 1];
        });
        if (it == networks.end()) return false;
        v.ReadInt("order", it->order);
        // The order has just been changed in place, so the list must be sorted again before
        // RequestAd walks it.
        SortNetworks();
        return true;
    }
    return false;
}

std::string AdPlacement::ToString() const {
    return "[ name = " + name + ", minSkipCount = " + std::to_string(minSkipCount) +
           ", maxSkipCount = " + std::to_string(maxSkipCount) +
           ", minTime = " + std::to_string(minTime) + ", maxTime = " + std::to_string(maxTime) +
           "] " + (reward != nullptr ? reward->ToString() : std::string());
}

void AdPlacement::WriteXml(pugi::xml_node node) const {
    xml::WriteText(node.append_child("name"), name);
    xml::WriteText(node.append_child("skipCount"), skipCount);
    // Stores the age of the last showing, not its time. Saved at 90 seconds, it is read back as 90
    // seconds before the moment of loading, so time between save and load does not count. The
    // limits, networks and reward are not written; the settings supply them again.
    xml::WriteText(node.append_child("secsFromLastShown"), WholeSecondsSince(lastShown));
}

bool AdPlacement::ReadXml(pugi::xml_node node) {
    int64_t secs = 0;
    // Stops at the first field that fails, so name and skipCount may already be changed when this
    // returns false.
    if (!xml::ReadText(node.child("name"), name) ||
        !xml::ReadText(node.child("skipCount"), skipCount) ||
        !ReadSeconds(node.child("secsFromLastShown"), secs))
        return false;
    // Not part of the record, so a restored placement starts out enabled.
    enabled = true;
    lastShown = SecondsAgo(secs);
    return true;
}

void AdPlacement::GetObjectData(SerializationInfo& info) const {
    info.AddValue("name", name);
    info.AddValue("skipCount", skipCount);
    info.AddValue("secsFromLastShown", WholeSecondsSince(lastShown));
}

bool AdPlacement::SetObjectData(const SerializationInfo& info) {
    const auto n = info.GetValue<std::string>("name");
    const auto skips = info.GetValue<int32_t>("skipCount");
    const auto secs = info.GetValue<int64_t>("secsFromLastShown");
    // All three values are checked before the first is assigned, so a failed read leaves the
    // placement unchanged, unlike ReadXml.
    if (!n || !skips || !secs) return false;
    name = *n;
    skipCount = *skips;
    enabled = true;
    lastShown = SecondsAgo(*secs);
    return true;
}

double GameplayTime::GetElapsedSeconds() const {
    // Keeps the fraction, so RequestAd compares exact seconds with the minimum interval.
    return std::chrono::duration<double>(TimeKeeper::Now() - lastTime).count();
}

void GameplayTime::WriteXml(pugi::xml_node node) const {
    xml::WriteText(node.append_child("secsFromLastTime"), WholeSecondsSince(lastTime));
}

bool GameplayTime::ReadXml(pugi::xml_node node) {
    int64_t secs = 0;
    if (!ReadSeconds(node.child("secsFromLastTime"), secs)) return false;
    lastTime = SecondsAgo(secs);
    return true;
}

void GameplayTime::GetObjectData(SerializationInfo& info) const {
    info.AddValue("secsFromLastTime", WholeSecondsSince(lastTime));
}

bool GameplayTime::SetObjectData(const SerializationInfo& info) {
    const auto secs = info.GetValue<int64_t>("secsFromLastTime");
    if (!secs) return false;
    lastTime = SecondsAgo(*secs);
    return true;
}

// --- AdNetwork ---

AdNetwork::AdNetwork(IPersistentStorage* storage) : storage_(storage) { FreshMemento(); }

void AdNetwork::FreshMemento() {
    // The storage shares this object, so each new memento has to be registered in place of the
    // former one. References to placements in the old memento must no longer be used.
    memento_ = std::make_shared<Memento>();
    if (storage_ != nullptr) storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, false);
}

bool AdNetwork::Setup(const nlohmann::ordered_json* settings) {
    // Must come before the configurator, which writes into the memento's placements; loading
    // afterwards would swap that memento for another. With no settings the saved state is still
    // loaded, though the result is false.
    LoadStateFromStorage();
    if (settings == nullptr) return Refuse("no \"adnetwork\" section");
    return AdNetworkConfigurator(*this).Setup(*settings);
}

void AdNetwork::LoadStateFromStorage() {
    // A record of a different version is not converted: the state starts empty, as it does when
    // there is no record.
    if (storage_ == nullptr || !storage_->HasKey(SAVE_KEY) ||
        storage_->GetKeyVersion(SAVE_KEY) != SAVE_VERSION) {
        FreshMemento();
        return;
    }
    memento_ = storage_->Load<Memento>(SAVE_KEY, false);
}

void AdNetwork::ResetAll() { FreshMemento(); }

void AdNetwork::Init() {
    // All drivers are started before the first placement is passed to one. Each driver is given
    // every placement, even those that do not list it: 2 drivers and 3 placements make 6 calls.
    // Drivers and placements must therefore be in place before Init.
    for (auto& [name, driver] : drivers_) driver->Init();
    for (auto& [name, placement] : memento_->placements)
        for (auto& [driverName, driver] : drivers_) placement.Init(*driver);
}

void AdNetwork::RegisterDriver(std::unique_ptr<IAdNetworkDriver> driver) {
    // Read before the move below, which empties the pointer. On a duplicate name the first driver
    // stays and the new one is destroyed on return.
    const std::string name = driver->GetName();
    if (drivers_.contains(name)) {
        Log::e("AdNetwork driver {0} already registered!", name);
        return;
    }
    drivers_.emplace(name, std::move(driver));
}

IAdNetworkDriver* AdNetwork::GetDriver(const std::string& name) const {
    auto it = drivers_.find(name);
    if (it != drivers_.end()) return it->second.get();
    Log::e("AdNetwork driver {0} not found!", name);
    return nullptr;
}

AdPlacement& AdNetwork::NewPlacement(const std::string& name) {
    // An existing placement is returned as it is, so one restored from storage keeps its lastShown
    // while the settings are applied. The name is passed twice: as the map key and to the
    // placement's constructor.
    auto [it, added] = memento_->placements.try_emplace(name, name);
    return it->second;
}

AdPlacement* AdNetwork::GetPlacement(const std::string& placementName) {
    auto it = memento_->placements.find(placementName);
    // Points into the memento, so the pointer must not be kept across Setup or ResetAll.
    if (it != memento_->placements.end()) return &it->second;
    Log::e("AdNetwork placement {0} not found!", placementName);
    return nullptr;
}

bool AdNetwork::IsRegularAdsDisabled() const {
    // Either the store or the setting is enough. RequestAd asks this for regular placements only,
    // so rewarded ads go on.
    return (store_ != nullptr && store_->IsDisabledAds()) || adsDisableInterstitial;
}

std::unique_ptr<IAdHolder> AdNetwork::RequestAd(const std::string& placementName) {
    Log::d("Requested ad on placement {0}", placementName);
    AdPlacement* placement = GetPlacement(placementName);
    if (placement == nullptr) {
        Log::w("Null when requesting placement {0}", placementName);
        return std::make_unique<NoAd>();
    }
    // The checks that change nothing come first; ShouldShowAd comes after them because it uses up
    // a skip, which a request refused here should not cost.
    if (!placement->IsRewarded() && IsRegularAdsDisabled()) {
        Log::d("Ignoring placement {0}... regular ads disabled.", placementName);
        return std::make_unique<NoAd>();
    }
    // One interval for the whole game, on top of each placement's own minTime. Rewarded ads skip
    // this check but restart the timer too, so a regular ad also waits after a rewarded one.
    if (!placement->IsRewarded() &&
        memento_->lastAdShown.GetElapsedSeconds() < static_cast<double>(minAdIntervalTime)) {
        Log::d("Skiping placement {0}... min ad time.", placementName);
        return std::make_unique<NoAd>();
    }
    if (!placement->ShouldShowAd()) {
        Log::d("Placement {0} will not display ad at this time.", placementName);
        return std::make_unique<NoAd>();
    }
    // Lowest order first, and the first ready network wins: with orders 1 and 2, the second is
    // asked only if the first cannot serve.
    for (const AdNetworkPreference& network : placement->GetNetworks()) {
        Log::d("will try showing ad from network {0}", network.name);
        auto it = drivers_.find(network.name);
        // A placement may list a network that has no driver registered; it is passed over and the
        // next one is tried.
        if (it == drivers_.end()) {
            Log::e("Driver for ad network {0} unkown!", network.name);
            continue;
        }
        if (!network.IsEnabled()) continue;
        IAdNetworkDriver& driver = *it->second;
        const bool ready = placement->IsRewarded() ? driver.IsRewardedAdReady(placementName)
                                                   : driver.IsRegularAdReady(placementName);
        if (!ready) continue;
        // Restarted when the ad is granted, not when it is shown, so a holder that is never used
        // still starts the interval.
        memento_->lastAdShown.ResetTimer();
        return std::make_unique<AdHolder>(driver, *placement, *this);
    }
    Log::d("Unable to display ad placement={0}", placementName);
    // Reported only when every network was tried in vain; requests stopped by the earlier checks
    // are not counted as failures.
    if (analytics_ != nullptr) analytics_->AdNetworkTotalFailure(placementName);
    return std::make_unique<NoAd>();
}

void AdNetwork::SetReward(std::shared_ptr<IAdReward> reward, std::string network) {
    // There is one slot, so a new reward replaces one not yet collected. The object is shared with
    // the placement, and a remote change to it before collection changes what is paid.
    activeReward_ = std::move(reward);
    networkReward_ = std::move(network);
}

std::optional<std::string> AdNetwork::CollectReward() {
    if (activeReward_ == nullptr) return std::nullopt;
    // The slot is emptied before the store is told, so a reward is paid once even if paying it
    // leads back here.
    std::shared_ptr<IAdReward> reward = std::move(activeReward_);
    activeReward_ = nullptr;
    // With no store nothing is credited, yet the caller still gets the sku.
    reward->InformReward(store_, networkReward_);
    return reward->getSku();
}

bool AdNetwork::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                      const std::string& value) {
    if (idx >= path.size()) return false;
    // Each level reads one key and passes on the index after it. For "placement", "home",
    // "reward", "count", this method reads index 0 and looks up index 1, the placement reads index
    // 2 and the reward index 3.
    const std::string& key = path[idx];
    const Internal::RemoteValue v(value);
    if (key == "min_ad_interval") return v.ReadInt(key, minAdIntervalTime), true;
    if (key == "disable_interstitial") return v.ReadBool(key, adsDisableInterstitial), true;
    if (key == "placement" && idx + 1 < path.size()) {
        auto it = memento_->placements.find(path[idx + 1]);
        // Remote values only adjust placements that exist; an unknown name gives false and creates
        // nothing.
        return it != memento_->placements.end() &&
               it->second.UpdateParamFromRemote(path, idx + 2, value);
    }
    return false;
}

void AdNetwork::DumpToDebugLog() const {
    const char* stars =
        "******* ******* ******* ******* ******* ******* ******* ******* ******* *******";
    Log::t("{0}", std::string(stars));
    Log::t("{0}", std::string("******* Placements"));
    for (const auto& [name, placement] : memento_->placements) {
        Log::t("{0} {1}", name, placement.ToString());
        // Printed in the sequence in which RequestAd tries them.
        for (const AdNetworkPreference& p : placement.GetNetworks()) Log::t("{0}", p.ToString());
    }
    Log::t("{0}", std::string(stars));
}

// --- AdNetworkConfigurator ---

bool AdNetworkConfigurator::Setup(const nlohmann::ordered_json& settings) {
    if (!GeneralSetup(settings)) return false;
    const Json* placements = Member(settings, "placements");
    // The key is optional: without it the placements restored from storage stay as they are, and
    // setup succeeds.
    return placements == nullptr || AddPlacements(*placements);
}

bool AdNetworkConfigurator::GeneralSetup(const nlohmann::ordered_json& settings) {
    int32_t interval = 0;
    // The object test comes first so that settings of another JSON type are refused here, before
    // anything is changed.
    if (!settings.is_object() || !ReadInt(settings, "min_ad_interval", interval))
        return Refuse("\"min_ad_interval\" must be an integer");
    adNetwork_.SetMinAdIntervalTime(interval);
    return true;
}

bool AdNetworkConfigurator::AddPlacements(const nlohmann::ordered_json& placements) {
    if (!placements.is_array()) return Refuse("\"placements\" must be an array");
    // Stops at the first bad entry; the entries before it stay applied.
    for (const Json& entry : placements) {
        if (!entry.is_object()) return Refuse("a placement must be an object");
        std::string name;
        int32_t minTime = 0, maxTime = 0;
        const Json* skip = Member(entry, "skip_count");
        const Json* networks = Member(entry, "networks");
        // The array and size tests must precede the indexing of skip_count, which holds the
        // minimum, then the maximum; further elements are ignored. These checks run before
        // NewPlacement, so an entry lacking a key creates no placement.
        if (!ReadString(entry, "name", name) || skip == nullptr || !skip->is_array() ||
            skip->size() < 2 || !(*skip)[0].is_number_integer() ||
            !(*skip)[1].is_number_integer() || !ReadInt(entry, "min_time", minTime) ||
            !ReadInt(entry, "max_time", maxTime) || networks == nullptr || !networks->is_object())
            return Refuse("a placement lacks a required key");
        std::shared_ptr<IAdReward> reward;
        // The reward may be left out, but one that cannot be built fails the setup, so a placement
        // meant to pay is not set up without its reward.
        if (const Json* defs = Member(entry, "reward")) {
            reward = NewReward(*defs);
            if (reward == nullptr) return Refuse("unknown or malformed reward");
        }
        AdPlacement& placement = adNetwork_.NewPlacement(name);
        placement.SetSkipCount(Internal::Low32((*skip)[0]), Internal::Low32((*skip)[1]));
        placement.SetMinTime(minTime).SetMaxTime(maxTime);
        placement.reward = std::move(reward);
        // NewPlacement may have returned an existing placement, and AddNetwork replaces only equal
        // names, so networks no longer listed would otherwise remain.
        placement.networks.clear();
        for (const auto& [network, order] : networks->items()) {
            if (!order.is_number_integer()) return Refuse("a network's order must be an integer");
            placement.AddNetwork({network, Internal::Low32(order)});
        }
    }
    return true;
}

std::shared_ptr<IAdReward> AdNetworkConfigurator::NewReward(const nlohmann::ordered_json& defs) {
    using Maker = std::shared_ptr<IAdReward> (*)(const nlohmann::ordered_json&);
    // A new kind of reward needs an entry here. The key is the "type" string of the settings,
    // matched exactly; an unknown type gives null, which AddPlacements reports.
    static const std::map<std::string, Maker, std::less<>> makers = {
        {"gems", &NewAdRewardGems},
        {"feature", &NewAdRewardFeature},
        {"boost", &NewAdRewardBoost},
    };
    std::string type;
    if (!defs.is_object() || !ReadString(defs, "type", type)) return nullptr;
    const auto maker = makers.find(type);
    return maker != makers.end() ? maker->second(defs) : nullptr;
}

std::shared_ptr<IAdReward>
AdNetworkConfigurator::NewAdRewardGems(const nlohmann::ordered_json& defs) {
    std::string gemType;
    int32_t count = 0;
    // Both keys are required; null tells NewReward's caller that the definition is malformed.
    if (!ReadString(defs, "gem_type", gemType) || !ReadInt(defs, "count", count)) return nullptr;
    return std::make_shared<AdRewardGems>(gemType, count);
}

std::shared_ptr<IAdReward>
AdNetworkConfigurator::NewAdRewardFeature(const nlohmann::ordered_json& defs) {
    std::string sku;
    // Checked only for being a string; whether the store knows the sku is not looked up here.
    if (!ReadString(defs, "sku", sku)) return nullptr;
    return std::make_shared<AdRewardFeature>(sku);
}

std::shared_ptr<IAdReward>
AdNetworkConfigurator::NewAdRewardBoost(const nlohmann::ordered_json& defs) {
    std::string sku;
    // Takes the same JSON as a feature reward, so "type" alone tells the two apart.
    if (!ReadString(defs, "sku", sku)) return nullptr;
    return std::make_shared<AdRewardBoost>(sku);
}

} // namespace MarrowgateUtils
