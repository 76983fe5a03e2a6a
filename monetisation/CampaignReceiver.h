#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {
class Component;
}

namespace MarrowgateUtils {

class IAnalytics;
class IPersistentStorage;

// Where an installation came from. Only what the game reads back is kept: the name, whether it
// came with a fresh install, whether it was organic, and a deep link's address to know it again.
struct AppsFlyerCampaign {
    static constexpr const char* RECORD_NAME = "AppsFlyerCampaign";
    static constexpr const char* AF_STATUS_NON_ORGANIC = "Non-organic";
    std::string campaignName;
    bool freshInstall = false;
    bool isOrganic = true;
    template <class V>
    void Visit(V& v) {
        v("campaignName", campaignName);
        v("freshInstall", freshInstall);
        v("isOrganic", isOrganic);
    }
    bool WasInvited() const { return freshInstall && !isOrganic; }
    // The attribution SDK's conversion data, a JSON object; anything else leaves it organic.
    static AppsFlyerCampaign NewAppsFlyerCampaign(const std::string& json, bool freshInstall);
};

struct FacebookCampaign {
    static constexpr const char* RECORD_NAME = "FacebookCampaign";
    std::string campaignName;
    bool freshInstall = false;
    std::string url;
    template <class V>
    void Visit(V& v) {
        v("campaignName", campaignName);
        v("freshInstall", freshInstall);
        v("url", url);
    }
    // A deep link of the social network stays organic.
    bool WasInvited() const { return false; }
};

struct BranchCampaign {
    static constexpr const char* RECORD_NAME = "BranchCampaign";
    std::string campaignName;
    bool freshInstall = false;
    bool isOrganic = true;
    template <class V>
    void Visit(V& v) {
        v("campaignName", campaignName);
        v("freshInstall", freshInstall);
        v("isOrganic", isOrganic);
    }
    bool WasInvited() const { return !isOrganic; }
};

// The install-attribution receiver: conversion data and the social network's deferred deep
// links, kept in a record that travels with the cloud save.
class CampaignReceiver {
public:
    static constexpr const char* SAVE_KEY = "CAMPAIGNRECEIVER";
    static constexpr int SAVE_VERSION = 0;

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        // The installation counts as attributed: later campaigns are no fresh installs.
        bool setted = false;
        std::vector<FacebookCampaign> FBcampaigns;
        std::vector<AppsFlyerCampaign> AFcampaigns;
        bool hasBranchCampaign = false;
        BranchCampaign branchCampaign;
        template <class V>
        void Visit(V& v) {
            v("setted", setted);
            v("FBcampaigns", FBcampaigns);
            v("AFcampaigns", AFcampaigns);
            v("hasBranchCampaign", hasBranchCampaign);
            v("branchCampaign", branchCampaign);
        }
    };

    // `platformServices` hosts the receiver's routines. `storage`: where the record lives; by
    // default the hub's.
    explicit CampaignReceiver(engine::Component* platformServices,
                              IPersistentStorage* storage = nullptr);
    ~CampaignReceiver();

    void ServicesInitReady();
    // The social network's deferred deep link, at every activation.
    void FacebookDeepLinkCallback(const std::string& url);
    void OnMaybeClosing();
    void OnSuccessfulCampaignReceived(const std::string& data);
    void OnFailedCampaignReceived(const std::string& error);

    bool WasInvited();
    // None until the services are fully started, or when no campaign invited the player.
    std::optional<std::string> GetInvitedCampaignName();
    bool AppsFlyerResponded() { return appsFlyerResponse_ || memento().setted; }
    Memento& memento();

    // Tests drive a receiver without the hub: whether the services count as fully started.
    void SetReadyCheck(bool (*ready)()) { ready_ = ready; }
    // Where the receiver's event goes; by default the hub's analytics.
    void SetAnalytics(IAnalytics* analytics) { analytics_ = analytics; }

private:
    engine::Routine ReceiveCampaign(std::string data);
    IPersistentStorage& Storage();

    engine::Component* platformServices_;
    IPersistentStorage* storage_;
    IAnalytics* analytics_ = nullptr;
    bool (*ready_)();
    bool appsFlyerResponse_ = false;
    std::shared_ptr<Memento> memento_;
};

} // namespace MarrowgateUtils
