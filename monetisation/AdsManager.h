#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "monetisation/AdProviders.h"
#include "services/GameDesignParam.h"

namespace MarrowgateUtils {
class IPersistentStorage;
}

// The game's path to advertising: rewarded videos for the ad jar, and interstitials. Keeps one ad
// of each kind requested ahead, chooses which provider serves the next one, and reports every ad
// it hands over for showing. Its object survives scene loads.
class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr const char* SAVE_KEY = "ADS";
    static constexpr int SAVE_VERSION = 2;
    // A failed load is asked again after this long, doubling up to the cap.
    static constexpr float RETRY_FIRST_DELAY = 5.0f;
    static inline float retryMaxDelay = 120.0f;
    GAME_DESIGN_PARAMS(AdsManager, GD_STATIC(retryMaxDelay, "ADS", ""));

    enum class AdType { INTERSTITIAL = 0, REWARD_VIDEO = 1 };

    struct AdsRemoteConfigData {
        int32_t dev_disable_ads = 0;
        std::map<AdProviderType, int32_t> providerChance;
        explicit AdsRemoteConfigData(int32_t admobChance) {
            providerChance[AdProviderType::AD_MOB] = admobChance;
        }
        int32_t GetProviderChanceFromRemote(AdProviderType type) const {
            auto it = providerChance.find(type);
            return it != providerChance.end() ? it->second : 0;
        }
    };

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        int32_t adMobInterstitialAdsSeen = 0;
        int32_t sueperAwesomeInterstitialAdsSeen = 0;
        int32_t adMobVideoAdsSeen = 0;
        int32_t sueperAwesomeVideoAdsSeen = 0;
        template <class V>
        void Visit(V& v) {
            v("adMobInterstitialAdsSeen", adMobInterstitialAdsSeen);
            v("sueperAwesomeInterstitialAdsSeen", sueperAwesomeInterstitialAdsSeen);
            v("adMobVideoAdsSeen", adMobVideoAdsSeen);
            v("sueperAwesomeVideoAdsSeen", sueperAwesomeVideoAdsSeen);
        }
    };

    static inline engine::Event<IAdProvider*> OnInterstitialStart;
    static inline engine::Event<IAdProvider*> OnInterstitialEnd;
    static inline engine::Event<IAdProvider*> OnVideoRewardStart;
    static inline engine::Event<IAdProvider*> OnVideoRewardEnd;
    static inline engine::Event<IAdProvider*> OnVideoRewardLoaded;
    static inline engine::Event<> OnVideoRewardNotAvailable;
    // A load failed; the manager asks again later.
    static inline engine::Event<IAdProvider*> OnVideoRewardLoadFailed;
    static inline engine::Event<IAdProvider*> OnInterstitialLoadFailed;

    // The live manager, or none (no search: the ad jar asks every frame).
    static AdsManager* Current() { return current_.get(); }

    // The providers the manager starts with; the game's is the live provider over the desktop ads.
    using ProviderFactory =
        std::function<std::map<AdProviderType, std::unique_ptr<IAdProvider>>(AdsManager& manager)>;
    static void SetProviderFactory(ProviderFactory factory) {
        providerFactory_ = std::move(factory);
    }
    // Where the record lives; none takes the hub's storage.
    void SetStorage(MarrowgateUtils::IPersistentStorage* storage) { storage_ = storage; }

    void ShowInterstitial();
    void UserOptToWatchRewardBasedVideo(RewardCallback callback, const std::string& origin);
    bool HasRewardedAdLoaded() const;

    // The start-up's two steps past its waits: once the hub is ready, and once the remote
    // values are in (tests call them directly).
    void InitializeProviders();
    void TakeRemoteConfig(AdsRemoteConfigData rcd);

    std::map<AdProviderType, int32_t> GetCurrentProviderPercentage(AdType adType);
    IAdProvider* GetAdProviderBasedOnRemoteConfig(AdType adType);
    Memento& memento();
    const AdsRemoteConfigData* rcd() const { return rcd_.get(); }
    IAdProvider* videoProvider() const { return videoProvider_; }
    IAdProvider* fallbackProvider() const { return fallbackProvider_; }
    IAdProvider* GetProvider(AdProviderType type) const;
    float nextRetryDelay(AdType adType) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartRoutine_();
    void UpdateInterstitialProvider(IAdProvider* lastProvider);
    void UpdateVideoProvider(IAdProvider* lastProvider);
    void RequestInterstitialFromProvider(IAdProvider* provider);
    void RequestRewardBasedVideoFromProvider(IAdProvider* provider, const std::string& ID);
    bool IsInterstitialAvailable(const IAdProvider* provider) const;
    bool IsRewardVideoAvailable(const IAdProvider* provider) const;
    void SendAnalyticsEvent(const std::string& category, const std::string& action,
                            const std::string& label, int64_t value, const IAdProvider* provider);
    void HandleVideoLoaded(IAdProvider* provider);
    void HandleVideoLoadFailed(IAdProvider* provider);
    void HandleInterstitialLoadFailed(IAdProvider* provider);
    engine::Routine RetryLoad(IAdProvider* provider, AdType adType, float delay);
    std::string RewardedUnitId() const;

    static inline engine::Ref<AdsManager> current_;
    static inline ProviderFactory providerFactory_;

    IAdProvider* interstitialProvider_ = nullptr;
    IAdProvider* videoProvider_ = nullptr;
    IAdProvider* fallbackProvider_ = nullptr;
    std::shared_ptr<Memento> memento_;
    std::map<AdProviderType, std::unique_ptr<IAdProvider>> adProviders_;
    MarrowgateUtils::IPersistentStorage* storage_ = nullptr;
    std::unique_ptr<AdsRemoteConfigData> rcd_;
    float videoRetryDelay_ = RETRY_FIRST_DELAY;
    float interstitialRetryDelay_ = RETRY_FIRST_DELAY;
    bool subscribed_ = false;
    // The origin of the video on screen, for the trace.
    std::string showingOrigin_;
};
