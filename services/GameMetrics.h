#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetisation/Analytics.h"
#include "services/GameServices.h"
#include "services/SerializableDictionary.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {

class IPersistentStorage;
class IFacebook;
class IGameServices;
class Store;

// Player metrics: play time, spend, best level and score, named values.
class IGameMetrics {
public:
    virtual ~IGameMetrics() = default;
    virtual TimeSpan GetPlayTime() = 0;
    virtual double GetTotalSpent() = 0;
    // "00012" for level 12, "Tuto00003" for tutorial level 3.
    virtual std::string GetMaxLevelReached() = 0;
    virtual int32_t GetMaxScoreAchieved() = 0;
    virtual std::string GetSpenderProfile() = 0;
    virtual bool IsLeftHanded() = 0;
    virtual int32_t GetFeaturesBought() = 0;
    virtual void SetFeaturesUnlocked(const std::string& str) = 0;
    virtual void SetVariable(const std::string& id, int32_t value) = 0;
    virtual void SetVariable(const std::string& id, const std::string& value) = 0;
    virtual int32_t GetFacebookFriends() = 0;
    virtual bool AreNotificationsActive() = 0;
    virtual std::string GetFeaturesUnlocked() = 0;
    virtual bool IsFacebookLogin() = 0;
    virtual bool IsFirstPlay() = 0;
    // 0 when absent.
    virtual int32_t GetIntVariable(const std::string& id) = 0;
    // None when absent.
    virtual std::optional<std::string> GetStringVariable(const std::string& id) = 0;
};

// What the game itself keeps as the player's best; the metrics never fall behind it.
struct PlayerBest {
    int32_t score = 0;
    int32_t level = 0;
};

// A small saved profile of the player. Also an analytics driver: purchases and spends of game
// currency reach it through the analytics hub.
class GameMetrics final : public IGameMetrics, public AnalyticsDriverBase {
public:
    static constexpr int SAVE_VERSION = 8;
    static constexpr const char* SAVE_KEY = "GAME_METRICS";

    // Play time: the distance from a start instant to now. Saved as whole seconds; loading starts
    // it that long before now, so the time the game is closed never counts. Measured on the UTC
    // clock: a change of summer time while playing would otherwise add or take away an hour.
    class Timer {
    public:
        Timer() : startTime_(TimeKeeper::Now()) {}
        TimeSpan Elapsed() const { return TimeKeeper::Now() - startTime_; }
        // Whole seconds, truncated toward zero (the cloud save's "secsFromStart" too).
        int32_t SecondsFromStart() const;
        void SetSecondsFromStart(int64_t seconds);

        void WriteXml(pugi::xml_node node) const;
        bool ReadXml(pugi::xml_node node);

    private:
        TimeKeeper::TimePoint startTime_;
    };

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        Timer playTime;
        double totalSpent = 0;
        int32_t lastTutorialLevel = 0;
        int32_t maxLevelReached = 0;
        bool maxLevelIsTutorial = false;
        int32_t maxScoreAchieved = 0;
        std::string spenderProfile = "Larva";
        bool isLeftHanded = false;
        int32_t featuresBought = 0;
        int32_t facebookFriends = -1;
        std::string featuresUnlocked;
        bool firstPlay = true;
        SerializableDictionary<std::string, int32_t> intDicc;
        SerializableDictionary<std::string, std::string> stringDicc;
        template <class V>
        void Visit(V& v) {
            v("playTime", playTime);
            v("totalSpent", totalSpent);
            v("lastTutorialLevel", lastTutorialLevel);
            v("maxLevelReached", maxLevelReached);
            v("maxLevelIsTutorial", maxLevelIsTutorial);
            v("maxScoreAchieved", maxScoreAchieved);
            v("spenderProfile", spenderProfile);
            v("isLeftHanded", isLeftHanded);
            v("featuresBought", featuresBought);
            v("facebookFriends", facebookFriends);
            v("featuresUnlocked", featuresUnlocked);
            v("firstPlay", firstPlay);
            v("intDicc", intDicc);
            v("stringDicc", stringDicc);
        }
    };

    GameMetrics(IPersistentStorage* storage, IFacebook* facebook, IGameServices* gameServices,
                Store* store);

    void LoadStateFromStorage();
    // A fresh profile, registered; its play time starts now.
    void ResetAll();
    void SetFacebookFriends(int32_t count);
    // "game_metrics/spender_whale_min" and its two siblings: the spender thresholds.
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value);
    // Where the game keeps its own best; read whenever the best is asked for. None detaches it.
    void SetPlayerBestSource(std::function<PlayerBest()> source) {
        playerBest_ = std::move(source);
    }

    // IGameMetrics
    TimeSpan GetPlayTime() override { return memento_->playTime.Elapsed(); }
    double GetTotalSpent() override { return memento_->totalSpent; }
    std::string GetMaxLevelReached() override;
    int32_t GetMaxScoreAchieved() override;
    std::string GetSpenderProfile() override { return memento_->spenderProfile; }
    bool IsLeftHanded() override { return memento_->isLeftHanded; }
    int32_t GetFeaturesBought() override { return memento_->featuresBought; }
    void SetFeaturesUnlocked(const std::string& str) override { memento_->featuresUnlocked = str; }
    void SetVariable(const std::string& id, int32_t value) override {
        memento_->intDicc[id] = value;
    }
    void SetVariable(const std::string& id, const std::string& value) override {
        memento_->stringDicc[id] = value;
    }
    int32_t GetFacebookFriends() override { return memento_->facebookFriends; }
    bool AreNotificationsActive() override;
    std::string GetFeaturesUnlocked() override { return memento_->featuresUnlocked; }
    bool IsFacebookLogin() override;
    bool IsFirstPlay() override { return firstPlay_; }
    int32_t GetIntVariable(const std::string& id) override;
    std::optional<std::string> GetStringVariable(const std::string& id) override;

    // IAnalyticsDriver
    void RegisterPurchase(ProductListing listing, const std::string& orderId,
                          const std::string& storeName, const std::string& itemType,
                          const std::string& cartType, const std::string& receipt,
                          const std::string& signature) override;
    void SinkVirtualResource(const std::string& gemType, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void LevelStarted(int32_t level) override;
    void LevelAchieved(int32_t level, int32_t score, bool isTutorial) override;
    void SetLeftHanded(bool active) override { memento_->isLeftHanded = active; }
    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }

    const Memento& memento() const { return *memento_; }
    double SpenderWhaleMin() const { return spenderWhaleMin_; }
    double SpenderDolphinMin() const { return spenderDolphinMin_; }
    double SpenderBearMin() const { return spenderBearMin_; }

private:
    void RegisterFresh();
    // Saved numbers are brought back to values the metrics can use, with a warning each.
    static void CheckRanges(Memento& m);
    // Raises the recorded best to the game's own.
    void FollowPlayerBest();

    IPersistentStorage* storage_;
    IFacebook* facebook_;
    IGameServices* gameServices_;
    Store* store_;
    std::shared_ptr<Memento> memento_;
    double spenderWhaleMin_ = 25;
    double spenderDolphinMin_ = 5;
    double spenderBearMin_ = 1;
    bool firstPlay_ = true;
    bool enabled_ = true;
    std::function<PlayerBest()> playerBest_;
};

} // namespace MarrowgateUtils
