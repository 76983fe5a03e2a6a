/*
 * Chooses which provider serves interstitials and rewarded videos, keeps ads loading and shows
 * them on request. Startup runs in stages: wait for the services, create the providers, wait for
 * the remote config, then make the first choice and requests. Until that config is stored in rcd_,
 * requests and availability checks turn ads down. When an ad ends, its event leads to a new choice
 * and a new load, and a failed load is repeated after a growing delay. The AD_MOB provider is kept
 * loaded as a fallback beside the chosen one.
 */
#include "monetisation/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "monetisation/AdsUnitSettings.h"
#include "monetisation/Analytics.h"
#include "platform/MobileAds.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteConfigData.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

namespace {
const char* KindName(AdsManager::AdType type) {
    return type == AdsManager::AdType::REWARD_VIDEO ? "RewardVideo" : "Interstitial";
}

// A share of ads seen as a whole percentage, halves to even, computed as the counters are kept.
int32_t Share(int32_t part, int32_t total) {
    // With nothing seen yet the share is 0, which also avoids dividing by zero.
    if (total <= 0) return 0;
    const float share = static_cast<float>(part) / static_cast<float>(total) * 100.0f;
    // In the default rounding mode, 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
    // 38.
    return static_cast<int32_t>(std::nearbyint(share));
}

void KeepTheGameFromPausing() {
    // Called just before a provider's show call, so the flag is set by the time the ad can
    // interrupt the game. Without a GameManager there is nothing to flag.
    if (GameManager* manager = GameManager::Instance()) manager->skipNextPause = true;
}
} // namespace

void AdsManager::Awake() {
    Singleton::Awake();
    // A duplicate leaves before touching current_, which keeps pointing at the first manager.
    if (IsDuplicate()) return;
    current_ = this;
}

void AdsManager::Start() { StartRoutine(StartRoutine_()); }

void AdsManager::OnDestroy() {
    // A stored config means TakeRemoteConfig has subscribed the two end handlers, and subscribed_
    // says the same for the handlers of InitializeProviders. Both are checked because the manager
    // can be destroyed partway through startup. The events are static and outlive it, so a handler
    // left behind would be called on a destroyed object.
    if (rcd_ != nullptr) {
        OnVideoRewardEnd.Remove(this, &AdsManager::UpdateVideoProvider);
        OnInterstitialEnd.Remove(this, &AdsManager::UpdateInterstitialProvider);
    }
    if (subscribed_) {
        OnVideoRewardLoaded.Remove(this, &AdsManager::HandleVideoLoaded);
        OnVideoRewardLoadFailed.Remove(this, &AdsManager::HandleVideoLoadFailed);
        OnInterstitialLoadFailed.Remove(this, &AdsManager::HandleInterstitialLoadFailed);
    }
    // Cleared only by the manager it points at, so destroying a duplicate leaves the current one
    // in place.
    if (current_.get() == this) current_.Reset();
    Singleton::OnDestroy();
}

engine::Routine AdsManager::StartRoutine_() {
    // Keeps the object through scene changes, so the waits below and the loaded ads survive them.
    engine::DontDestroyOnLoad(gameObject());
    while (!Services::GetInstance().AllInitReady()) co_await engine::EndOfFrame{};
    InitializeProviders();
    while (!Services::GetInstance().FetchedRemoteConfig()) co_await engine::EndOfFrame{};
    const MarrowgateUtils::RemoteConfigData* remote = Services::GetInstance().remoteConfigData();
    // The fetch can be over without a data object; the AdMob chance is then taken as 100.
    TakeRemoteConfig(AdsRemoteConfigData(remote != nullptr ? remote->admob_ad_chance : 100));
}

void AdsManager::TakeRemoteConfig(AdsRemoteConfigData rcd) {
    // Stored before the two updates, since without it they would choose no provider and request
    // nothing.
    rcd_ = std::make_unique<AdsRemoteConfigData>(std::move(rcd));
    UpdateInterstitialProvider(nullptr);
    UpdateVideoProvider(nullptr);
    // From here on, the end of an ad triggers the next choice and load. The updates ignore their
    // argument, which is why the first calls can pass null.
    OnVideoRewardEnd.Add(this, &AdsManager::UpdateVideoProvider);
    OnInterstitialEnd.Add(this, &AdsManager::UpdateInterstitialProvider);
}

void AdsManager::InitializeProviders() {
    // A factory replaces the whole set of providers; the default set holds just AD_MOB.
    if (providerFactory_) {
        adProviders_ = providerFactory_(*this);
    } else {
        adProviders_[AdProviderType::AD_MOB] = std::make_unique<GoogleMobileAdsProvider>(
            std::make_unique<platform::DesktopMobileAds>());
    }
    for (auto& [type, provider] : adProviders_) {
        provider->Init();
        MarrowgateUtils::Log::w("//// setting: {0}", std::string(AdProviderTypeName(type)));
    }
    // Null when a factory supplies no AD_MOB provider; the request and availability checks accept
    // that.
    fallbackProvider_ = GetProvider(AdProviderType::AD_MOB);
    OnVideoRewardLoaded.Add(this, &AdsManager::HandleVideoLoaded);
    OnVideoRewardLoadFailed.Add(this, &AdsManager::HandleVideoLoadFailed);
    OnInterstitialLoadFailed.Add(this, &AdsManager::HandleInterstitialLoadFailed);
    // Tells OnDestroy that the three handlers above need removing.
    subscribed_ = true;
}

// The pointer is borrowed from adProviders_, and null means no provider of that type was created.
IAdProvider* AdsManager::GetProvider(AdProviderType type) const {
    auto it = adProviders_.find(type);
    return it != adProviders_.end() ? it->second.get() : nullptr;
}

AdsManager::Memento& AdsManager::memento() {
    // Loaded on first use and cached afterwards, so later calls work on the same counters. An
    // injected storage_ takes precedence over the one from Services.
    if (memento_ != nullptr) return *memento_;
    MarrowgateUtils::IPersistentStorage& storage =
        storage_ != nullptr ? *storage_ : Services::GetInstance().GetPersistentStorage();
    // A state saved under another version is not loaded: the counters start from a fresh Memento,
    // registered under the current version.
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage.Load<Memento>(SAVE_KEY, false);
    } else {
        memento_ = std::make_shared<Memento>();
        storage.Register(SAVE_KEY, memento_, SAVE_VERSION, false);
    }
    return *memento_;
}

std::map<AdProviderType, int32_t> AdsManager::GetCurrentProviderPercentage(AdType adType) {
    const Memento& m = memento();
    const bool video = adType == AdType::REWARD_VIDEO;
    const int32_t a = video ? m.adMobVideoAdsSeen : m.adMobInterstitialAdsSeen;
    const int32_t s = video ? m.sueperAwesomeVideoAdsSeen : m.sueperAwesomeInterstitialAdsSeen;
    // Videos and interstitials are counted apart. With 3 AdMob and 1 SuperAwesome ads seen, the
    // result is 75 and 25; with none seen, both are 0.
    const int32_t total = a + s;
    return {{AdProviderType::AD_MOB, Share(a, total)},
            {AdProviderType::SUPERAWESOME, Share(s, total)}};
}

// The provider furthest below the share it is meant to serve; a tie is drawn by the chances.
IAdProvider* AdsManager::GetAdProviderBasedOnRemoteConfig(AdType adType) {
    if (rcd_ == nullptr) return nullptr;
    std::map<AdProviderType, int32_t> current = GetCurrentProviderPercentage(adType);
    AdProviderType bestType = AdProviderType::AD_MOB;
    // Starts far above 100, the highest possible share, so the first entry compared normally takes
    // its place. If there are no entries, AD_MOB stands.
    int32_t bestDiff = 1000;
    for (const auto& [type, chance] : rcd_->providerChance) {
        // The lowest difference wins. With 75 and 25 seen against chances of 50 and 50, the
        // differences are 25 and -25, so SUPERAWESOME is next. A type without a counter reads as 0
        // seen, because the map's operator[] inserts it.
        const int32_t diff = current[type] - chance;
        if (diff < bestDiff) {
            bestType = type;
            bestDiff = diff;
        } else if (diff == bestDiff) {
            // With nothing seen and chances of 50 and 50, both differences are -50. The current
            // best then stays for a draw below its own chance, such as 49, and gives way from 50
            // up.
            const int32_t r = engine::Random::Range(0, 100);
            if (r >= rcd_->GetProviderChanceFromRemote(bestType)) bestType = type;
        }
    }
    // May be null when the winning type has no provider; the callers then rely on the fallback.
    return GetProvider(bestType);
}

std::string AdsManager::RewardedUnitId() const {
    const AdsUnitSettings* units = AdsUnitSettings::Instance();
    return units != nullptr ? units->GetAdRewardedUnitId() : std::string();
}

void AdsManager::UpdateInterstitialProvider(IAdProvider* /*lastProvider*/) {
    interstitialProvider_ = GetAdProviderBasedOnRemoteConfig(AdType::INTERSTITIAL);
    RequestInterstitialFromProvider(interstitialProvider_);
    // The fallback is loaded as well, so there is something to show if the chosen provider has no
    // ad. The comparison spares a second request when they are the same.
    if (interstitialProvider_ != fallbackProvider_)
        RequestInterstitialFromProvider(fallbackProvider_);
}

// Runs at startup and again after each OnVideoRewardEnd, so the choice follows the latest counters
// and a new video starts loading.
void AdsManager::UpdateVideoProvider(IAdProvider* /*lastProvider*/) {
    videoProvider_ = GetAdProviderBasedOnRemoteConfig(AdType::REWARD_VIDEO);
    RequestRewardBasedVideoFromProvider(videoProvider_, RewardedUnitId());
    if (videoProvider_ != fallbackProvider_)
        RequestRewardBasedVideoFromProvider(fallbackProvider_, RewardedUnitId());
}

void AdsManager::RequestInterstitialFromProvider(IAdProvider* provider) {
    // First loads, reloads and retries all pass through this check, so callers may hand in a null
    // provider, and a nonzero dev_disable_ads stops them together.
    if (provider != nullptr && rcd_ != nullptr && rcd_->dev_disable_ads == 0)
        provider->RequestInterstitial();
}

void AdsManager::RequestRewardBasedVideoFromProvider(IAdProvider* provider, const std::string& ID) {
    if (provider != nullptr && rcd_ != nullptr && rcd_->dev_disable_ads == 0)
        provider->RequestRewardBasedVideo(ID);
}

bool AdsManager::IsInterstitialAvailable(const IAdProvider* provider) const {
    if (provider == nullptr || rcd_ == nullptr) return false;
    // A chance of 0 rules a provider out even if it has an ad loaded, and this holds for the
    // fallback too.
    if (rcd_->GetProviderChanceFromRemote(provider->GetProviderType()) == 0) return false;
    if (rcd_->dev_disable_ads != 0) return false;
    return provider->IsInterstitialAvailable();
}

bool AdsManager::IsRewardVideoAvailable(const IAdProvider* provider) const {
    if (provider == nullptr || rcd_ == nullptr) return false;
    if (rcd_->GetProviderChanceFromRemote(provider->GetProviderType()) == 0) return false;
    if (rcd_->dev_disable_ads != 0) return false;
    return provider->IsRewardVideoAvailable();
}

void AdsManager::ShowInterstitial() {
    // The chosen provider goes first and the fallback steps in if it has nothing ready. With
    // neither ready the call ends without an event or a trace.
    IAdProvider* provider = IsInterstitialAvailable(interstitialProvider_) ? interstitialProvider_
                            : IsInterstitialAvailable(fallbackProvider_)   ? fallbackProvider_
                                                                           : nullptr;
    if (provider == nullptr) return;
    // Sent when the show is requested, before the provider has confirmed that the ad opened.
    SendAnalyticsEvent("AdSeen_BetweenLevels", "Interstitial", "", 0, provider);
    engine::Trace::Emit("AdShown", {{"kind", KindName(AdType::INTERSTITIAL)},
                                    {"provider", provider->Name()},
                                    {"placement", "BetweenLevels"}});
    KeepTheGameFromPausing();
    provider->ShowInterstitial();
}

void AdsManager::UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                                const std::string& origin) {
    IAdProvider* provider = IsRewardVideoAvailable(videoProvider_)      ? videoProvider_
                            : IsRewardVideoAvailable(fallbackProvider_) ? fallbackProvider_
                                                                        : nullptr;
    if (provider == nullptr) {
        // Tells listeners that no video could be offered, in addition to answering the caller
        // below.
        OnVideoRewardNotAvailable.Raise();
        // The caller must not wait for a video that will never play.
        if (callback) callback(false);
        return;
    }
    SendAnalyticsEvent("AdSeen_RewardedVase", origin, "", 0, provider);
    engine::Trace::Emit("AdShown", {{"kind", KindName(AdType::REWARD_VIDEO)},
                                    {"provider", provider->Name()},
                                    {"placement", origin}});
    KeepTheGameFromPausing();
    // The provider receives this wrapper rather than the caller's callback, so the outcome is
    // traced even when the caller passed none.
    provider->UserOptToWatchRewardBasedVideo(
        [callback = std::move(callback)](bool rewarded) {
            engine::Trace::Emit("AdReward", {{"earned", rewarded}});
            if (callback) callback(rewarded);
        },
        origin);
}

bool AdsManager::HasRewardedAdLoaded() const {
    // Either provider may play the video, so one loaded video is enough. False until the config
    // has arrived and while dev_disable_ads is nonzero.
    if (rcd_ == nullptr || rcd_->dev_disable_ads != 0) return false;
    return (videoProvider_ != nullptr && videoProvider_->IsRewardVideoAvailable()) ||
           (fallbackProvider_ != nullptr && fallbackProvider_->IsRewardVideoAvailable());
}

void AdsManager::SendAnalyticsEvent(const std::string& category, const std::string& action,
                                    const std::string& label, int64_t value,
                                    const IAdProvider* provider) {
    MarrowgateUtils::IAnalytics* analytics = Services::GetInstance().GetAnalytics();
    if (analytics == nullptr) return;
    // The provider's name goes along as the source parameter; without a provider the event is sent
    // without it.
    if (provider != nullptr)
        analytics->SendEvent(category, action, label, value, {{"source", provider->Name()}});
    else
        analytics->SendEvent(category, action, label, value);
}

// The wait the next failure will use, not that of a retry already under way.
float AdsManager::nextRetryDelay(AdType adType) const {
    return adType == AdType::REWARD_VIDEO ? videoRetryDelay_ : interstitialRetryDelay_;
}

void AdsManager::HandleVideoLoaded(IAdProvider* /*provider*/) {
    // A successful load ends the run of failures, so the next one starts again from the shortest
    // wait.
    videoRetryDelay_ = RETRY_FIRST_DELAY;
}

// One failed load must not end ads for the run: ask again later, waiting longer each time.
void AdsManager::HandleVideoLoadFailed(IAdProvider* provider) {
    // The current delay is used for this retry and the doubled one kept for the next. With a first
    // delay of 5 and a maximum of 60, the waits would be 5, 10, 20, 40, 60 and 60. The inner max
    // keeps the cap from falling below the first delay.
    const float delay = videoRetryDelay_;
    videoRetryDelay_ = std::min(videoRetryDelay_ * 2, std::max(retryMaxDelay, RETRY_FIRST_DELAY));
    StartRoutine(RetryLoad(provider, AdType::REWARD_VIDEO, delay));
}

void AdsManager::HandleInterstitialLoadFailed(IAdProvider* provider) {
    // Interstitials have a delay of their own, so failing videos do not slow their retries.
    const float delay = interstitialRetryDelay_;
    interstitialRetryDelay_ =
        std::min(interstitialRetryDelay_ * 2, std::max(retryMaxDelay, RETRY_FIRST_DELAY));
    StartRoutine(RetryLoad(provider, AdType::INTERSTITIAL, delay));
}

engine::Routine AdsManager::RetryLoad(IAdProvider* provider, AdType adType, float delay) {
    // The request after the wait checks the config again, so ads disabled in the meantime are not
    // loaded. It goes to the provider that failed, even if another has been chosen since.
    co_await engine::WaitForSeconds(delay);
    if (adType == AdType::REWARD_VIDEO) {
        RequestRewardBasedVideoFromProvider(provider, RewardedUnitId());
    } else {
        RequestInterstitialFromProvider(provider);
    }
}
