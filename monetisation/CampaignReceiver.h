#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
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

// What the social network's SDK hands over for a deferred app link.
struct AppLinkResult {
    std::string url;
    std::string ref;
    std::string targetUrl;
};

struct FacebookCampaign {
    static constexpr const char* RECORD_NAME = "FacebookCampaign";
    std::string campaignName;
    bool freshInstall = false;
    std::string url;
    std::string refStr;
    std::string targetUrl;
    template <class V>
    void Visit(V& v) {
        v("campaignName", campaignName);
        v("freshInstall", freshInstall);
        v("url", url);
        v("refStr", refStr);
        v("targetUrl", targetUrl);
    }
    // A deep link of the social network stays organic.
    bool WasInvited() const { return false; }
    void DeepLinkCallback(const AppLinkResult& result) {
        refStr = result.ref;
        targetUrl = result.targetUrl;
        url = result.url;
    }
};

// The link-sharing SDK's link and its properties, as its init callback hands them over.
struct BranchLinkObject {
    std::map<std::string, std::string> customMetadata;
};
struct BranchLinkProperties {
    std::map<std::string, std::string> controlParams;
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

    // The link-sharing SDK's hooks; nothing registers them, as that SDK is not in the game.
    void InitBranch() {}
    void InitCallback(const BranchLinkObject& link, const BranchLinkProperties& properties,
                      const std::string& error);
};

// Any kind of campaign, as GetCampaigns lists them.
using Campaign = std::variant<FacebookCampaign, AppsFlyerCampaign, BranchCampaign>;
bool WasInvited(const Campaign& campaign);
const std::string& CampaignName(const Campaign& campaign);
// The text form the logs use.
std::string ToString(const Campaign& campaign);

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
    void FacebookDeepLinkCallback(const AppLinkResult& result);
    void OnMaybeClosing();
    void OnSuccessfulCampaignReceived(const std::string& data);
    void OnFailedCampaignReceived(const std::string& error);

    // None until the services are fully started; then the deep links, the conversion data and
    // the default campaign, in that order.
    std::optional<std::vector<Campaign>> GetCampaigns();
    bool WasInvited();
    // None until the services are fully started, or when no campaign invited the player.
    std::optional<std::string> GetInvitedCampaignName();
    bool AppsFlyerResponded() { return appsFlyerResponse_ || memento().setted; }
    Memento& memento();
    static std::string MementoToString(const Memento& memento);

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
