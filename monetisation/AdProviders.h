/*
 * Gives the ad manager one interface for requesting, showing and querying ads, whatever source is
 * behind it. Loads report back through AdsManager's events rather than return values, so a caller
 * requests first, checks availability later and then shows. The live provider forwards to an SDK
 * object it owns; the dummy keeps its own availability flags and runs on a borrowed component.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "platform/MobileAds.h"

namespace engine {
class Component;
}

// Serves as the key for AdsManager's providers, seen shares and chances, where AD_MOB is also the
// fallback.
enum class AdProviderType : int32_t { AD_MOB = 0, SUPERAWESOME = 1, DUMMY = 2 };
const char* AdProviderTypeName(AdProviderType type);

using RewardCallback = std::function<void(bool rewarded)>;

// One source of ads behind the ad manager.
class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    virtual const std::string& Name() const = 0;
    virtual void Init() = 0;
    virtual AdProviderType GetProviderType() const = 0;
    // Starts a load and returns nothing about its outcome; readiness shows later in
    // IsInterstitialAvailable.
    virtual void RequestInterstitial() = 0;
    // The ID is the ad unit to load; the dummy ignores it.
    virtual void RequestRewardBasedVideo(const std::string& ID) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardBasedVideo() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsRewardVideoAvailable() const = 0;
    // Shows the loaded video; when it closes, `callback` learns whether the reward was earned.
    virtual void UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                                const std::string& origin) = 0;
};

// The live provider, over the mobile ads SDK.
class GoogleMobileAdsProvider final : public IAdProvider {
public:
    static constexpr const char* APP_ID = "ca-app-pub-0000000000000000~0000000000";

    // Takes ownership of the SDK, which must not be null: the methods use it unchecked.
    explicit GoogleMobileAdsProvider(std::unique_ptr<platform::IMobileAdsSdk> sdk);

    const std::string& Name() const override { return name_; }
    void Init() override;
    AdProviderType GetProviderType() const override { return AdProviderType::AD_MOB; }
    void RequestInterstitial() override;
    void RequestRewardBasedVideo(const std::string& ID) override;
    void ShowInterstitial() override { sdk_->ShowInterstitial(); }
    // Plays without storing a callback; the close still raises OnVideoRewardEnd.
    void ShowRewardBasedVideo() override { sdk_->ShowVideo(); }
    bool IsInterstitialAvailable() const override { return sdk_->IsInterstitialLoaded(); }
    bool IsRewardVideoAvailable() const override { return sdk_->IsVideoLoaded(); }
    void UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                        const std::string& origin) override;

    platform::IMobileAdsSdk& sdk() { return *sdk_; }
    static platform::AdRequest CreateAdRequest();

private:
    void HandleVideoClosed();

    std::string name_ = "AdMob";
    std::unique_ptr<platform::IMobileAdsSdk> sdk_;
    // Filled when the player opts in and emptied at the close; empty means nobody waits for a
    // result.
    RewardCallback afterRewardVideo_;
    // True from the rewarded event until the close of the same video, so one reward cannot count
    // for the next.
    bool rewardCollected_ = false;
};

// Pretends to load and play ads on the ad manager's object; the game does not create it.
class DummyAdsProvider final : public IAdProvider {
public:
    // The host is borrowed and must outlive the provider's use of it, since the routines are
    // started on it.
    explicit DummyAdsProvider(engine::Component* host) : host_(host) {}

    const std::string& Name() const override { return name_; }
    void Init() override;
    AdProviderType GetProviderType() const override { return AdProviderType::DUMMY; }
    void RequestInterstitial() override;
    void RequestRewardBasedVideo(const std::string& ID) override;
    void ShowInterstitial() override;
    void ShowRewardBasedVideo() override;
    bool IsInterstitialAvailable() const override { return interstitialAvailable_; }
    bool IsRewardVideoAvailable() const override { return videoAvailable_; }
    void UserOptToWatchRewardBasedVideo(RewardCallback callback,
                                        const std::string& origin) override;

private:
    // These routines use the provider's members after their waits, so it must stay alive until
    // they finish.
    engine::Routine LoadVideo();
    engine::Routine PlayInterstitial();
    engine::Routine PlayVideo();

    std::string name_ = "Dummy";
    engine::Component* host_;
    bool interstitialAvailable_ = true;
    bool videoAvailable_ = false;
    // Stays true, so a dummy video that plays to its end counts as earned.
    bool rewardCollected_ = true;
    RewardCallback afterRewardVideo_;
};
