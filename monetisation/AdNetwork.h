#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/IRemoteConfigReceiver.h"
#include "services/Record.h"
#include "services/SerializableDictionary.h"
#include "services/SerializationInfo.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class Analytics;
class Store;

// What a watched rewarded video of a placement grants.
class IAdReward {
public:
    virtual ~IAdReward() = default;
    virtual void InformReward(Store* store, const std::string& network) = 0;
    virtual std::string getSku() const = 0;
    virtual std::string ToString() const = 0;
    // Remote values under "reward/".
    virtual bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                       const std::string& value) = 0;
};

class AdRewardGems final : public IAdReward {
public:
    AdRewardGems(std::string gemType, int32_t count) : gemType(std::move(gemType)), count(count) {}
    void InformReward(Store* store, const std::string& network) override;
    std::string getSku() const override { return "gemreward." + gemType; }
    std::string ToString() const override;
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    std::string gemType;
    int32_t count;
};

class AdRewardFeature final : public IAdReward {
public:
    explicit AdRewardFeature(std::string feature) : feature(std::move(feature)) {}
    void InformReward(Store* store, const std::string& network) override;
    std::string getSku() const override { return feature; }
    std::string ToString() const override {
        return "[ AdRewardFeature feature = " + feature + " ]";
    }
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    std::string feature;
};

// Whoever collects it applies the boost by its SKU.
class AdRewardBoost final : public IAdReward {
public:
    explicit AdRewardBoost(std::string boost) : boost(std::move(boost)) {}
    void InformReward(Store*, const std::string&) override {}
    std::string getSku() const override { return boost; }
    std::string ToString() const override { return "[ AdRewardBoost ]"; }
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    std::string boost;
};

// One network a placement may show through; order 0 is off, lower orders are tried first.
struct AdNetworkPreference {
    std::string name;
    int32_t order = 0;
    bool IsEnabled() const { return order != 0; }
    std::string ToString() const;
};

// A network driver: shows the ads of one network by placement name. A watched rewarded video
// must end in the platform's video-reward message.
class IAdNetworkDriver {
public:
    virtual ~IAdNetworkDriver() = default;
    virtual std::string GetName() const = 0;
    virtual void Init() = 0;
    virtual void InitPlacementRegular(const std::string& placement) = 0;
    virtual void InitPlacementRewarded(const std::string& placement) = 0;
    virtual bool ShowRegularAd(const std::string& placement) = 0;
    virtual bool ShowRewardedAd(const std::string& placement) = 0;
    virtual bool IsRegularAdReady(const std::string& placement) = 0;
    virtual bool IsRewardedAdReady(const std::string& placement) = 0;
};

class AdNetwork;

// A place in the game where an ad may be shown. Only its name, skip count and the time since it
// last showed are saved; the rest comes from the settings at every setup.
class AdPlacement {
public:
    static constexpr const char* RECORD_NAME = "AdPlacement";

    AdPlacement() : lastShown(TimeKeeper::Now()) {}
    explicit AdPlacement(std::string name) : name(std::move(name)), lastShown(TimeKeeper::Now()) {}

    const std::string& GetName() const { return name; }
    IAdReward* GetReward() const { return reward.get(); }
    bool IsRewarded() const { return reward != nullptr; }
    const std::vector<AdNetworkPreference>& GetNetworks() const { return networks; }
    AdPlacement& SetSkipCount(int32_t min, int32_t max);
    AdPlacement& SetMinTime(int32_t minutes) {
        minTime = minutes;
        return *this;
    }
    AdPlacement& SetMaxTime(int32_t minutes) {
        maxTime = minutes;
        return *this;
    }
    AdPlacement& SetReward(std::shared_ptr<IAdReward> r) {
        reward = std::move(r);
        return *this;
    }
    void AddNetwork(AdNetworkPreference preference);
    void PrioritizeDriver(const std::string& network);
    void Init(IAdNetworkDriver& driver) const;
    bool ShouldShowAd();
    bool ShowAd(IAdNetworkDriver& driver, AdNetwork& adNetwork);
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value);
    void DrawSkipCount();
    std::string ToString() const;

    void WriteXml(pugi::xml_node node) const;
    bool ReadXml(pugi::xml_node node);
    // The binary-serialisation form, with the names and values of the XML form; false when a
    // value is missing or of another type.
    void GetObjectData(SerializationInfo& info) const;
    bool SetObjectData(const SerializationInfo& info);

    std::string name;
    bool enabled = true;
    int32_t minSkipCount = 0, maxSkipCount = 0;
    int32_t minTime = 0, maxTime = 0; // minutes
    std::shared_ptr<IAdReward> reward;
    std::vector<AdNetworkPreference> networks; // sorted by order
    int32_t skipCount = 0;
    TimeKeeper::TimePoint lastShown;

private:
    void SortNetworks();
};

// The moment the last ad was handed out, saved as the seconds since.
struct GameplayTime {
    static constexpr const char* RECORD_NAME = "GameplayTime";
    TimeKeeper::TimePoint lastTime = TimeKeeper::Now();
    double GetElapsedSeconds() const;
    void ResetTimer() { lastTime = TimeKeeper::Now(); }
    void WriteXml(pugi::xml_node node) const;
    bool ReadXml(pugi::xml_node node);
    void GetObjectData(SerializationInfo& info) const;
    bool SetObjectData(const SerializationInfo& info);
};

class IAdHolder {
public:
    virtual ~IAdHolder() = default;
    virtual bool WillShow() const = 0;
    virtual void Show() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual std::unique_ptr<IAdHolder> RequestAd(const std::string& placementName) = 0;
};

// The ad-placement service, set up from the settings resource's "adnetwork" section: decides for
// each request whether an ad is due, picks the first ready network in the placement's order and
// grants the placement's reward when the platform reports a watched video. The game registers
// no network driver, so it never shows an ad itself.
class AdNetwork final : public IAdNetwork, public IRemoteConfigReceiver {
public:
    static constexpr const char* SAVE_KEY = "PLACEMENTS";
    static constexpr int SAVE_VERSION = 4;

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        SerializableDictionary<std::string, AdPlacement> placements;
        GameplayTime lastAdShown;
        template <class V>
        void Visit(V& v) {
            v("placements", placements);
            v("lastAdShown", lastAdShown);
        }
    };

    explicit AdNetwork(IPersistentStorage* storage);
    void SetAnalytics(Analytics* analytics) { analytics_ = analytics; }
    void SetStore(Store* store) { store_ = store; }
    void SetMinAdIntervalTime(int32_t secs) { minAdIntervalTime = secs; }
    // `settings` is the "adnetwork" section, or null when the resource had none; false when the
    // section is malformed (placements read before the fault stay).
    bool Setup(const nlohmann::ordered_json* settings);
    void LoadStateFromStorage();
    void ResetAll();
    void Init();
    void RegisterDriver(std::unique_ptr<IAdNetworkDriver> driver);
    IAdNetworkDriver* GetDriver(const std::string& name) const;
    AdPlacement& NewPlacement(const std::string& name);
    AdPlacement* GetPlacement(const std::string& placementName);
    std::unique_ptr<IAdHolder> RequestAd(const std::string& placementName) override;
    void SetReward(std::shared_ptr<IAdReward> reward, std::string network);
    // The rewarded SKU when a reward was pending (it is granted now), none otherwise.
    std::optional<std::string> CollectReward();
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    void DumpToDebugLog() const;

    Memento& memento() { return *memento_; }
    Analytics* analytics() const { return analytics_; }
    bool IsRegularAdsDisabled() const;

    int32_t minAdIntervalTime = 60;
    bool adsDisableInterstitial = false;

private:
    void FreshMemento();

    std::map<std::string, std::unique_ptr<IAdNetworkDriver>> drivers_;
    Analytics* analytics_ = nullptr;
    Store* store_ = nullptr;
    std::shared_ptr<IAdReward> activeReward_;
    std::string networkReward_;
    std::shared_ptr<Memento> memento_;
    IPersistentStorage* storage_;
};

// Reads the "adnetwork" section into the service.
class AdNetworkConfigurator {
public:
    explicit AdNetworkConfigurator(AdNetwork& adNetwork) : adNetwork_(adNetwork) {}
    bool Setup(const nlohmann::ordered_json& settings);

private:
    bool GeneralSetup(const nlohmann::ordered_json& settings);
    bool AddPlacements(const nlohmann::ordered_json& placements);
    static std::shared_ptr<IAdReward> NewReward(const nlohmann::ordered_json& defs);
    // One maker per reward type; none when a member the kind needs is missing.
    static std::shared_ptr<IAdReward> NewAdRewardGems(const nlohmann::ordered_json& defs);
    static std::shared_ptr<IAdReward> NewAdRewardFeature(const nlohmann::ordered_json& defs);
    static std::shared_ptr<IAdReward> NewAdRewardBoost(const nlohmann::ordered_json& defs);

    AdNetwork& adNetwork_;
};

} // namespace MarrowgateUtils
