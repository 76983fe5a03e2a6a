#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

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
    virtual Action GetBackKeyAction() = 0;
    virtual void ResetBackKeyAction() = 0;
    virtual void SendFaceData(const std::string& data) = 0;
};

// The platform-services scene object of the loading scene: boots the service hub, hosts its
// routines, survives every scene change and keeps the one pending back-key action.
class PlatformServices final : public engine::Component, public IPlatformServices {
public:
    static constexpr const char* OBJECT_NAME = "PlatformServices";

    engine::Component* GetSceneScript() override { return this; }
    void SendPurchaseFailed(const std::string&) override {}
    void SendPurchaseSuccess(const std::string&) override {}
    void SetStore(Store* store) override { store_ = store; }
    void SetAdNetwork(AdNetwork* adNetwork) override { adNetwork_ = adNetwork; }
    void SetAnalytics(Analytics* analytics) override { analytics_ = analytics; }
    void SetRemoteGameDesignParamsHolder(RemoteGameDesignParamsHolder*) override {}
    void SendGameWillRestart() override {}
    void SetFacebook(IFacebookInternal* facebook) override { facebook_ = facebook; }
    // The action replaces any pending one; the platform's own exit dialog is on exactly while
    // none is pending.
    void SetBackKeyAction(Action action) override { backAction_ = std::move(action); }
    Action GetBackKeyAction() override { return backAction_; }
    void ResetBackKeyAction() override { backAction_ = nullptr; }
    void SendFaceData(const std::string&) override {}
    bool exitDialogEnabled() const { return !backAction_; }

    // (0, 0): no resolution is forced.
    engine::Vector2 forceResolution;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine LongTick();
    engine::Routine WaitForServicesInit();
    void ResolutionHack();
    void CheckForResolutionChange();
    void CheckForBackKey();

    Store* store_ = nullptr;
    AdNetwork* adNetwork_ = nullptr;
    Analytics* analytics_ = nullptr;
    IFacebookInternal* facebook_ = nullptr;
    Action backAction_;
};

} // namespace MarrowgateUtils
