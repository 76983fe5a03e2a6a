#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "services/GameDesignParam.h"
#include "services/PlatformMessages.h"

namespace MarrowgateUtils {

class Store;
class AdNetwork;
class Analytics;
class IFacebookInternal;
class RemoteGameDesignParamsHolder;

using Action = std::function<void()>;

// The hub's and the store's view of the platform-services scene object.
class IPlatformServices {
public:
    virtual ~IPlatformServices() = default;
    virtual engine::Component* GetSceneScript() = 0;
    virtual void SendPurchaseFailed(const std::string& sku) = 0;
    virtual void SendPurchaseSuccess(const std::string& sku) = 0;
    virtual void SetStore(Store* store) = 0;
    virtual void SetAdNetwork(AdNetwork* adNetwork) = 0;
    virtual void SetAnalytics(Analytics* analytics) = 0;
    virtual void SetRemoteGameDesignParamsHolder(RemoteGameDesignParamsHolder* holder) = 0;
    virtual void SendGameWillRestart() = 0;
    virtual void SetFacebook(IFacebookInternal* facebook) = 0;
    virtual void SetBackKeyAction(Action action) = 0;
    virtual Action GetBackKeyAction() const = 0;
    virtual void ResetBackKeyAction() = 0;
    virtual void SendFaceData(const std::string& data) = 0;
};

// The platform-services scene object of the loading scene: boots the service hub, hosts its
// routines, survives every scene change, keeps the one pending back-key action, and receives the
// platform's messages, each re-raised as one of the static events below.
//
// Messages come through the engine's platform message queue, drained at the start of every
// frame (the input phase), so replies are handled on the main thread in play and in tests
// alike; they are dispatched by name through a fixed table of the handlers below only.
class PlatformServices final : public engine::Component, public IPlatformServices {
public:
    static constexpr const char* OBJECT_NAME = "PlatformServices";

    // --- Static events: live for the whole run, empty at start ---
    static inline engine::Event<const std::string&> OnPurchaseUpdate;
    static inline engine::Event<const std::string&> OnPurchaseFailed;
    static inline engine::Event<const std::string&> OnPurchaseFromOSStore;
    static inline engine::Event<const std::string&> OnPurchaseSuccess;
    static inline engine::Event<> OnGameServicesAccountUpdate;
    static inline engine::Event<> OnFacebookAccountUpdate;
    static inline engine::Event<> OnAdStarted;
    static inline engine::Event<> OnAdEnded;
    static inline engine::Event<const std::string&> OnGotVideoAdReward;
    static inline engine::Event<> OnGameWillRestart;
    static inline engine::Event<const std::string&, const std::vector<PlayerScore>&>
        OnLeaderboardScores;
    static inline engine::Event<> OnRestorePurchasesFinished;
    static inline engine::Event<const std::string&> OnRestorePurchasesFailed;
    static inline engine::Event<const std::string&> OnSuccessfulCampaignReceived;
    static inline engine::Event<const std::string&> OnFailedCampaignReceived;
    static inline engine::Event<bool> OnRequestPermissionsResult;
    // None when the text was not a JSON object.
    static inline engine::Event<const nlohmann::json*> OnFaceData;
    // Plain callbacks rather than events.
    static inline Action OnApplicationResume;
    static inline std::function<void(const std::string& sku)> OnUpdateProductListing;
    // Empties every event and callback above (between tests).
    static void ResetStaticEvents();

    // Where the handlers hand on what the services do with a message. The hub and the services
    // fill these in when they are wired; a message whose target is not set yet is logged and
    // goes no further than its event.
    struct MessageTargets {
        Action gameServicesAccountChange;
        Action facebookAccountChange;
        std::function<void(int64_t playtimeMs, const std::string& data)> loadGameStateFromCloud;
        Action cloudGameStateNotFound;
        Action onUpdateFromRemoteConfig;
        std::function<void(const std::string& sku, bool forcedActive)> addToPurchasedList;
        std::function<void(const MessageProductListing&)> onProductListing;
        std::function<void(const MessageProductActivation&)> onProductActivation;
        // The platform store refused a purchase.
        std::function<void(const std::string& sku)> purchaseFailed;
        // The rewarded SKU when a reward was pending.
        std::function<std::optional<std::string>()> collectReward;
        std::function<void(const std::string& network)> adNetworkDisplayedAd;
        std::function<void(const std::string& network)> adNetworkFailed;
        std::function<void(const std::string& network)> adNetworkNotReady;
        std::function<void(const std::string& network)> adNetworkClickedAd;
        std::function<void(const std::string& email)> setUserEmail;
        MessageLeaderboardScores::PictureLookup profilePicture;
    };
    MessageTargets targets;

    // Delivers one message by handler name; an unknown name is logged and dropped.
    void HandleMessage(const std::string& handler, const std::string& text);

    // --- Message handlers ---
    void SendPurchaseFromOSStore(const std::string& sku);
    void SendPurchaseUpdate(const std::string& sku);
    void SendPurchaseFailed(const std::string& sku) override;
    void SendPurchaseSuccess(const std::string& sku) override;
    void SendGameServicesAccountUpdate(const std::string& text);
    void SendFacebookAccountUpdate(const std::string& text);
    void SendAdStarted(const std::string& text);
    void SendAdEnded(const std::string& text);
    void SendProductListing(const std::string& json);
    void SendProductActivation(const std::string& json);
    void SendVideoAdReward(const std::string& text);
    void SendAdNetworkDisplayedAd(const std::string& network);
    void SendAdNetworkFailed(const std::string& network);
    void SendAdNetworkNotReady(const std::string& network);
    void SendAdNetworkClicked(const std::string& network);
    void SendFirebaseRemoteConfigUpdate(const std::string& text);
    void SendLeaderboardScores(const std::string& json);
    void SendSetUserEmail(const std::string& email);
    void SendGameStateLoad(const std::string& json);
    void SendGameStateNotFound(const std::string& text);
    void SendRestorePurchasesFinished(const std::string& text);
    void SendRestorePurchasesFailed(const std::string& error);
    void SendSuccessfulCampaignReceived(const std::string& data);
    void SendFailedCampaignReceived(const std::string& error);
    void RequestPermissionsResult(const std::string& text);
    void GameCenterSaveComplete(const std::string& text);
    void SendQuitGame(const std::string& text);
    void SendFaceData(const std::string& json) override;

    // Focus came back: runs OnApplicationResume when set.
    static void ApplicationResume();

    // --- IPlatformServices ---
    engine::Component* GetSceneScript() override { return this; }
    // Also points the store's messages at it.
    void SetStore(Store* store) override;
    void SetAdNetwork(AdNetwork* adNetwork) override { adNetwork_ = adNetwork; }
    void SetAnalytics(Analytics* analytics) override { analytics_ = analytics; }
    void SetRemoteGameDesignParamsHolder(RemoteGameDesignParamsHolder*) override {}
    void SendGameWillRestart() override { OnGameWillRestart.Raise(); }
    void SetFacebook(IFacebookInternal* facebook) override { facebook_ = facebook; }
    // The action replaces any pending one; the platform's own exit dialog is on exactly while
    // none is pending.
    void SetBackKeyAction(Action action) override;
    Action GetBackKeyAction() const override { return backAction_; }
    void ResetBackKeyAction() override;
    bool exitDialogEnabled() const { return !backAction_; }

    // (0, 0): no resolution is forced.
    engine::Vector2 forceResolution;
    GAME_DESIGN_PARAMS(PlatformServices, GD_FIELD(forceResolution, "DEBUG", ""));

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Each does nothing until the hub is ready.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    engine::Routine LongTick();
    engine::Routine WaitForServicesInit();
    void ResolutionHack();
    void CheckForResolutionChange();
    void CheckForBackKey();
    void EnableExitSystemDialog(bool enable);
    // Runs a target, or logs that nothing takes the message yet.
    template <class F, class... A>
    void Forward(const F& target, const char* message, const A&... args);

    Store* store_ = nullptr;
    AdNetwork* adNetwork_ = nullptr;
    Analytics* analytics_ = nullptr;
    IFacebookInternal* facebook_ = nullptr;
    Action backAction_;
    bool receivesMessages_ = false;
};

} // namespace MarrowgateUtils
