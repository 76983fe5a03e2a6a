/*
 * Translates what an ad source does into AdsManager's static events for loading, failure, start
 * and end. GoogleMobileAdsProvider hands lambdas to the SDK for this, while DummyAdsProvider plays
 * out a similar sequence with timed routines on its host. A rewarded video goes through request,
 * loaded event, show and close, and the callback stored at show time learns at the close whether
 * the reward was earned. On the live provider Init must precede the first video request, because
 * it installs the video events; interstitial events travel with each load instead.
 */
#include "monetisation/AdProviders.h"

#include "engine/Component.h"
#include "engine/Debug.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AdsUnitSettings.h"

const char* AdProviderTypeName(AdProviderType type) {
    // The switch has no default, so a compiler can warn when a new enumerator lacks a name; the
    // return after it covers values outside the enum.
    switch (type) {
    case AdProviderType::AD_MOB:
        return "AD_MOB";
    case AdProviderType::SUPERAWESOME:
        return "SUPERAWESOME";
    case AdProviderType::DUMMY:
        return "DUMMY";
    }
    return "";
}

// --- GoogleMobileAdsProvider ---

GoogleMobileAdsProvider::GoogleMobileAdsProvider(std::unique_ptr<platform::IMobileAdsSdk> sdk)
    : sdk_(std::move(sdk)) {}

// Shared by the interstitial and the video load, so both carry the same child-directed flags and
// the G content rating. A new kind of load should build its request here too.
platform::AdRequest GoogleMobileAdsProvider::CreateAdRequest() {
    platform::AdRequest request;
    request.childDirected = true;
    request.extras = {{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "G"}};
    request.testDevices = {"TEST_DEVICE_1", "TEST_DEVICE_2"};
    return request;
}

void GoogleMobileAdsProvider::Init() {
    sdk_->Initialize(APP_ID);
    platform::AdEvents events;
    events.loaded = [this] {
        AdsManager::OnVideoRewardLoaded.Raise(this);
        engine::Debug::Log("HandleRewardBasedVideoLoaded event received");
    };
    events.failedToLoad = [this](const std::string& message) {
        engine::Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " +
                           message);
        AdsManager::OnVideoRewardLoadFailed.Raise(this);
    };
    events.opening = [] { engine::Debug::Log("HandleRewardBasedVideoOpened event received"); };
    events.started = [this] {
        engine::Debug::Log("HandleRewardBasedVideoStarted event received");
        AdsManager::OnVideoRewardStart.Raise(this);
    };
    // Earning the reward only sets a flag. The callback waits for the closed event, so the game
    // gets its answer once the video is off the screen.
    events.rewarded = [this] { rewardCollected_ = true; };
    events.closed = [this] { HandleVideoClosed(); };
    events.leftApplication = [] {
        engine::Debug::Log("HandleRewardBasedVideoLeftApplication event received");
    };
    sdk_->SetVideoEvents(std::move(events));
}

void GoogleMobileAdsProvider::HandleVideoClosed() {
    engine::Debug::Log("HandleRewardBasedVideoClosed event received, reloading");
    if (afterRewardVideo_) {
        // The callback is moved to a local and the member cleared before the call, so a callback
        // that opts into another video can store a new one without it being wiped here.
        RewardCallback callback = std::move(afterRewardVideo_);
        afterRewardVideo_ = nullptr;
        callback(rewardCollected_);
    }
    rewardCollected_ = false;
    // Raised last, after the callback has its result and the flag is reset: AdsManager answers
    // this event by choosing a provider and requesting the next video.
    AdsManager::OnVideoRewardEnd.Raise(this);
}

void GoogleMobileAdsProvider::RequestInterstitial() {
    const AdsUnitSettings* units = AdsUnitSettings::Instance();
    platform::AdEvents events;
    events.loaded = [] { engine::Debug::Log("HandleAdLoaded event received"); };
    // AdsManager answers this failure with a delayed retry, so the provider itself does not load
    // again.
    events.failedToLoad = [this](const std::string& message) {
        engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
        AdsManager::OnInterstitialLoadFailed.Raise(this);
    };
    events.opening = [this] {
        engine::Debug::Log("HandleAdOpened event received");
        AdsManager::OnInterstitialStart.Raise(this);
    };
    events.closed = [this] {
        AdsManager::OnInterstitialEnd.Raise(this);
        engine::Debug::Log("HandleAdClosed event received");
    };
    events.leftApplication = [] {
        engine::Debug::Log("HandleAdLeavingApplication event received");
    };
    sdk_->LoadInterstitial(units != nullptr ? units->GetAdInterstitialUnitId() : std::string(),
                           CreateAdRequest(), std::move(events));
}

void GoogleMobileAdsProvider::RequestRewardBasedVideo(const std::string& ID) {
    sdk_->LoadVideo(ID, CreateAdRequest());
}

void GoogleMobileAdsProvider::UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                                             const std::string& /*origin*/) {
    // Stored before the show call, so the callback is in place even if the SDK reports the close
    // during that call.
    afterRewardVideo_ = std::move(callback);
    sdk_->ShowVideo();
}

// --- DummyAdsProvider ---

void DummyAdsProvider::Init() { engine::Debug::Log("DUMMY AD PROVIDER: Init"); }

void DummyAdsProvider::RequestInterstitial() {
    engine::Debug::Log("DUMMY AD PROVIDER: Requesting interstitial ad.");
}

void DummyAdsProvider::RequestRewardBasedVideo(const std::string& /*ID*/) {
    engine::Debug::Log("DUMMY AD PROVIDER: Requesting Reward Based Video ad.");
    host_->StartRoutine(LoadVideo());
}

engine::Routine DummyAdsProvider::LoadVideo() {
    // The wait stands in for a network load; until it ends, ShowRewardBasedVideo returns without
    // playing.
    co_await engine::WaitForSeconds(3);
    videoAvailable_ = true;
    AdsManager::OnVideoRewardLoaded.Raise(this);
}

void DummyAdsProvider::ShowInterstitial() {
    if (!interstitialAvailable_) return;
    engine::Debug::Log("DUMMY AD PROVIDER: Watching interstitial ad. WAIT 1 SECOND");
    AdsManager::OnInterstitialStart.Raise(this);
    host_->StartRoutine(PlayInterstitial());
}

engine::Routine DummyAdsProvider::PlayInterstitial() {
    co_await engine::WaitForSeconds(1);
    AdsManager::OnInterstitialEnd.Raise(this);
    engine::Debug::Log("DUMMY AD PROVIDER: Interstitial ended");
}

void DummyAdsProvider::ShowRewardBasedVideo() {
    if (!videoAvailable_) return;
    engine::Debug::Log("DUMMY AD PROVIDER: Watching Reward Based Video ad. WAIT 1 SECOND");
    AdsManager::OnVideoRewardStart.Raise(this);
    host_->StartRoutine(PlayVideo());
    // One load allows one play: the next video needs a new request and its wait.
    videoAvailable_ = false;
}

engine::Routine DummyAdsProvider::PlayVideo() {
    co_await engine::WaitForSeconds(1);
    // Listeners hear of the end before the callback runs, the reverse of the order in
    // GoogleMobileAdsProvider::HandleVideoClosed.
    AdsManager::OnVideoRewardEnd.Raise(this);
    engine::Debug::Log(
        std::string("DUMMY AD PROVIDER: Reward Based Video ended, rewardCollected = ") +
        (rewardCollected_ ? "True" : "False"));
    if (afterRewardVideo_) afterRewardVideo_(rewardCollected_);
}

void DummyAdsProvider::UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                                      const std::string& /*origin*/) {
    afterRewardVideo_ = std::move(callback);
    ShowRewardBasedVideo();
}
