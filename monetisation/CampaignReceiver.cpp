#include "monetisation/CampaignReceiver.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "monetisation/Analytics.h"
#include "services/GameMetrics.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/Services.h"

namespace MarrowgateUtils {

namespace {
// A JSON value in the text form the attribution SDK's values take ("True" for a JSON true).
std::optional<std::string> ValueText(const nlohmann::json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    return v.dump();
}
} // namespace

AppsFlyerCampaign AppsFlyerCampaign::NewAppsFlyerCampaign(const std::string& json,
                                                          bool freshInstall) {
    AppsFlyerCampaign c;
    c.freshInstall = freshInstall;
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    std::string adName;
    if (data.is_object()) {
        if (auto it = data.find("campaign"); it != data.end())
            c.campaignName = ValueText(*it).value_or("");
        if (auto it = data.find("af_status"); it != data.end())
            c.isOrganic = ValueText(*it) != AF_STATUS_NON_ORGANIC;
        if (auto it = data.find("af_ad"); it != data.end()) adName = ValueText(*it).value_or("");
    }
    if (!adName.empty()) c.campaignName += "_ad_" + adName;
    Log::i("[Campaign] NewAppsFlyerCampaign() Type:AppsFlyerCampaign\ncampaignName:{0}\n"
           "isOrganic:{1}\nfreshInstall:{2}",
           c.campaignName, std::string(c.isOrganic ? "True" : "False"),
           std::string(c.freshInstall ? "True" : "False"));
    return c;
}

CampaignReceiver::CampaignReceiver(engine::Component* platformServices, IPersistentStorage* storage)
    : platformServices_(platformServices), storage_(storage), ready_(&Services::FullInitReady) {
    PlatformServices::OnSuccessfulCampaignReceived.Add(
        this, &CampaignReceiver::OnSuccessfulCampaignReceived);
    PlatformServices::OnFailedCampaignReceived.Add(this,
                                                   &CampaignReceiver::OnFailedCampaignReceived);
}

CampaignReceiver::~CampaignReceiver() {
    PlatformServices::OnSuccessfulCampaignReceived.Remove(
        this, &CampaignReceiver::OnSuccessfulCampaignReceived);
    PlatformServices::OnFailedCampaignReceived.Remove(this,
                                                      &CampaignReceiver::OnFailedCampaignReceived);
}

IPersistentStorage& CampaignReceiver::Storage() {
    return storage_ != nullptr ? *storage_ : Services::GetInstance().GetPersistentStorage();
}

CampaignReceiver::Memento& CampaignReceiver::memento() {
    if (memento_ != nullptr) return *memento_;
    IPersistentStorage& storage = Storage();
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage.Load<Memento>(SAVE_KEY, false);
    } else {
        memento_ = std::make_shared<Memento>();
        storage.Register(SAVE_KEY, memento_, SAVE_VERSION, false);
    }
    return *memento_;
}

void CampaignReceiver::ServicesInitReady() {
    // A restored game brings its own record: read it afresh.
    memento_.reset();
    Memento& m = memento();
    if (!m.hasBranchCampaign) {
        m.hasBranchCampaign = true;
        m.branchCampaign = BranchCampaign{};
    }
}

void CampaignReceiver::OnSuccessfulCampaignReceived(const std::string& data) {
    if (platformServices_ == nullptr) {
        Log::w("[CampaignReceiver] no scene object to receive the campaign on");
        return;
    }
    platformServices_->StartRoutine(ReceiveCampaign(data));
}

engine::Routine CampaignReceiver::ReceiveCampaign(std::string data) {
    while (!ready_()) co_await engine::NextFrame{};
    Memento& m = memento();
    AppsFlyerCampaign campaign = AppsFlyerCampaign::NewAppsFlyerCampaign(data, !m.setted);
    m.AFcampaigns.push_back(campaign);
    m.setted = true;
    if (campaign.WasInvited()) {
        if (IGameMetrics* metrics = Services::GetInstance().GetGameMetrics())
            metrics->SetVariable("CampaignName", campaign.campaignName);
    }
    appsFlyerResponse_ = true;
}

void CampaignReceiver::OnFailedCampaignReceived(const std::string& error) {
    Log::w("[CampaignReceiver] OnFailedCampaignReceived: {0}", error);
    appsFlyerResponse_ = true;
}

void CampaignReceiver::FacebookDeepLinkCallback(const std::string& url) {
    if (url.empty()) return;
    Services::GetInstance().SetTrafficSource("FacebookDeepLink: " + url);
    Memento& m = memento();
    // Each activation delivers the deferred link again: one campaign and one event per link.
    const bool known = std::any_of(m.FBcampaigns.begin(), m.FBcampaigns.end(),
                                   [&](const FacebookCampaign& c) { return c.url == url; });
    if (known) return;
    FacebookCampaign campaign;
    campaign.freshInstall = !m.setted;
    campaign.url = url;
    m.FBcampaigns.push_back(campaign);
    IAnalytics* analytics =
        analytics_ != nullptr ? analytics_ : Services::GetInstance().GetAnalytics();
    if (analytics != nullptr) analytics->SendEvent("FacebookUser", "", "", 1);
}

void CampaignReceiver::OnMaybeClosing() {
    if (ready_()) memento().setted = true;
}

bool CampaignReceiver::WasInvited() { return GetInvitedCampaignName().has_value(); }

std::optional<std::string> CampaignReceiver::GetInvitedCampaignName() {
    if (!ready_()) return std::nullopt;
    const Memento& m = memento();
    for (const FacebookCampaign& c : m.FBcampaigns)
        if (c.WasInvited()) return c.campaignName;
    for (const AppsFlyerCampaign& c : m.AFcampaigns)
        if (c.WasInvited()) return c.campaignName;
    if (m.hasBranchCampaign && m.branchCampaign.WasInvited()) return m.branchCampaign.campaignName;
    return std::nullopt;
}

} // namespace MarrowgateUtils
