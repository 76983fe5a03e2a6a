#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace platform {

// What every ad request carries: the game's audience is children.
struct AdRequest {
    bool childDirected = false;
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> testDevices;
};

// The ad events of one kind. Everything is reported on the main thread.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;  // videos only
    std::function<void()> rewarded; // videos only
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

// The mobile ads SDK as the game's ad provider uses it: one shared rewarded video and one
// interstitial at a time.
class IMobileAdsSdk {
public:
    virtual ~IMobileAdsSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual void SetVideoEvents(AdEvents events) = 0;
    virtual void LoadVideo(const std::string& unitId, const AdRequest& request) = 0;
    virtual bool IsVideoLoaded() const = 0;
    virtual void ShowVideo() = 0;
    // A new interstitial replaces (destroys) the previous one.
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                  AdEvents events) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;
};

class DesktopAdScreen;

// The desktop's ads: an ad loads a moment after it is asked for and shows as a full-screen
// placeholder. A video the player watches to its end earns the reward; the close button in the
// corner ends it early without one. The placeholder counts real (unscaled) time, so a paused
// game does not freeze it.
class DesktopMobileAds final : public IMobileAdsSdk {
public:
    static constexpr float LOAD_SECONDS = 1.0f;
    static constexpr float VIDEO_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    static constexpr const char* SCREEN_NAME = "DesktopAd";
    static constexpr const char* CLOSE_BUTTON_NAME = "DesktopAdClose";

    DesktopMobileAds();
    ~DesktopMobileAds() override;

    void Initialize(const std::string& appId) override;
    void SetVideoEvents(AdEvents events) override { video_.events = std::move(events); }
    void LoadVideo(const std::string& unitId, const AdRequest& request) override;
    bool IsVideoLoaded() const override { return video_.loaded; }
    void ShowVideo() override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                          AdEvents events) override;
    bool IsInterstitialLoaded() const override { return interstitial_.loaded; }
    void ShowInterstitial() override;

    // The placeholder on screen, or none.
    engine::GameObject* screen() const;
    void Tick(float unscaledDt);
    void CloseEarly();

private:
    struct Slot {
        AdEvents events;
        bool loading = false;
        float loadLeft = 0;
        bool loaded = false;
    };
    void Show(Slot& slot, bool video);
    void End(bool watched);
    void BuildScreen(bool video);

    Slot video_, interstitial_;
    Slot* showing_ = nullptr;
    bool showingVideo_ = false;
    float showLeft_ = 0;
    engine::Ref<engine::GameObject> clock_;
    engine::Ref<engine::GameObject> screen_;
    engine::Ref<engine::Text> countdown_;
};

// The SDK for tests: loads and showings end when the test says so.
class FakeMobileAds final : public IMobileAdsSdk {
public:
    void Initialize(const std::string& appId) override { initializedWith = appId; }
    void SetVideoEvents(AdEvents events) override { videoEvents = std::move(events); }
    void LoadVideo(const std::string& unitId, const AdRequest& request) override {
        videoLoads.push_back(unitId);
        lastRequest = request;
    }
    bool IsVideoLoaded() const override { return videoLoaded; }
    void ShowVideo() override {
        ++videoShows;
        videoLoaded = false;
        if (videoEvents.opening) videoEvents.opening();
        if (videoEvents.started) videoEvents.started();
    }
    void LoadInterstitial(const std::string& unitId, const AdRequest&, AdEvents events) override {
        interstitialLoads.push_back(unitId);
        interstitialEvents = std::move(events);
    }
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    void ShowInterstitial() override {
        ++interstitialShows;
        interstitialLoaded = false;
    }

    void CompleteVideoLoad() {
        videoLoaded = true;
        if (videoEvents.loaded) videoEvents.loaded();
    }
    void FailVideoLoad(const std::string& message) {
        if (videoEvents.failedToLoad) videoEvents.failedToLoad(message);
    }
    void FinishVideo(bool rewarded) {
        if (rewarded && videoEvents.rewarded) videoEvents.rewarded();
        if (videoEvents.closed) videoEvents.closed();
    }

    std::string initializedWith;
    AdEvents videoEvents, interstitialEvents;
    std::vector<std::string> videoLoads, interstitialLoads;
    AdRequest lastRequest;
    bool videoLoaded = false, interstitialLoaded = false;
    int videoShows = 0, interstitialShows = 0;
};

} // namespace platform
