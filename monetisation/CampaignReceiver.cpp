/*
 * Turns install-attribution callbacks and deep links into campaign entries in one saved record,
 * and answers from that record whether the player was invited, and by which campaign. Conversion
 * data arrives through platform events and waits in a routine until the services are ready; deep
 * links write to the record directly. Both read its `setted` flag to decide whether an entry is a
 * fresh install, and conversion data then sets it. Queries copy the entries into one list of
 * variants and search it in order. The record is loaded or created by memento() at first use, and
 * ServicesInitReady() drops the held copy so the next use loads it again.
 */
#include "monetisation/CampaignReceiver.h"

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
    // A JSON null counts as no value. Types other than text and booleans come out as their JSON
    // text, so the number 12 gives "12".
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    return v.dump();
}

std::string Flag(bool value) { return value ? "True" : "False"; }

std::string Text(const AppsFlyerCampaign& c) {
    return "Type:AppsFlyerCampaign\ncampaignName:" + c.campaignName +
           "\nisOrganic:" + Flag(c.isOrganic) + "\nfreshInstall:" + Flag(c.freshInstall);
}
std::string Text(const FacebookCampaign& c) {
    return "Type:FacebookCampaign\ncampaignName:" + c.campaignName + "\nisOrganic:True" +
           "\nrefStr:" + c.refStr + "\ntargetUrl:" + c.targetUrl + "\nurl:" + c.url;
}
std::string Text(const BranchCampaign& c) {
    return "Type:BranchCampaign\ncampaignName:" + c.campaignName +
           "\nisOrganic:" + Flag(c.isOrganic) + "\nfreshInstall:" + Flag(c.freshInstall);
}
} // namespace

bool WasInvited(const Campaign& campaign) {
    return std::visit([](const auto& c) { return c.WasInvited(); }, campaign);
}

const std::string& CampaignName(const Campaign& campaign) {
    // The explicit return type matters: without it the lambda would return a copy, and the
    // function a reference to a string already destroyed.
    return std::visit([](const auto& c) -> const std::string& { return c.campaignName; }, campaign);
}

std::string ToString(const Campaign& campaign) {
    return std::visit([](const auto& c) { return Text(c); }, campaign);
}

void BranchCampaign::InitCallback(const BranchLinkObject& link,
                                  const BranchLinkProperties& properties,
                                  const std::string& error) {
    // An error leaves the campaign as it was, name and organic flag included.
    if (!error.empty()) {
        Log::e("Branch Error: {0}", error);
        return;
    }
    if (const auto it = link.customMetadata.find("~campaign"); it != link.customMetadata.end())
        campaignName = it->second;
    // A non-empty title is what makes this campaign count as invited. A missing or empty one
    // leaves the flag alone rather than setting it back to organic.
    if (const auto it = properties.controlParams.find("$marketing_title");
        it != properties.controlParams.end() && !it->second.empty())
        isOrganic = false;
}

AppsFlyerCampaign AppsFlyerCampaign::NewAppsFlyerCampaign(const std::string& json,
                                                          bool freshInstall) {
    AppsFlyerCampaign c;
    c.freshInstall = freshInstall;
    // With exceptions turned off, unreadable text gives a discarded value that is no object, so
    // the campaign keeps its empty name and stays organic.
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    std::string adName;
    if (data.is_object()) {
        if (auto it = data.find("campaign"); it != data.end())
            c.campaignName = ValueText(*it).value_or("");
        // Only the exact text "Non-organic" clears the flag; a null status has no value, differs
        // from it, and so counts as organic.
        if (auto it = data.find("af_status"); it != data.end())
            c.isOrganic = ValueText(*it) != AF_STATUS_NON_ORGANIC;
        if (auto it = data.find("af_ad"); it != data.end()) adName = ValueText(*it).value_or("");
    }
    // Campaign "spring" with ad "a1" becomes "spring_ad_a1"; without an ad the name stays
    // "spring".
    if (!adName.empty()) c.campaignName += "_ad_" + adName;
    Log::i("[Campaign] NewAppsFlyerCampaign() {0}", Text(c));
    return c;
}

CampaignReceiver::CampaignReceiver(engine::Component* platformServices, IPersistentStorage* storage)
    : platformServices_(platformServices), storage_(storage), ready_(&Services::FullInitReady) {
    PlatformServices::OnSuccessfulCampaignReceived.Add(
        this, &CampaignReceiver::OnSuccessfulCampaignReceived);
    PlatformServices::OnFailedCampaignReceived.Add(this,
                                                   &CampaignReceiver::OnFailedCampaignReceived);
}

// Must mirror the constructor's two subscriptions, which hand the events a plain pointer to this
// object.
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
    // A record saved under another version is not loaded: a new, empty one is registered under the
    // same key instead.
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
    // A branch campaign already in the record is kept. The default one added here is organic, so
    // it never counts as an invitation by itself.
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

// The text is taken by value because the routine outlives the event call whose string it came
// from.
engine::Routine CampaignReceiver::ReceiveCampaign(std::string data) {
    while (!ready_()) co_await engine::NextFrame{};
    Memento& m = memento();
    // `setted` is read here before it is set below, so the first conversion data counts as a fresh
    // install and later data does not.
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
    // A failure counts as a response too, but leaves `setted` alone, so conversion data arriving
    // later can still be a fresh install.
    appsFlyerResponse_ = true;
}

void CampaignReceiver::FacebookDeepLinkCallback(const std::string& url) {
    FacebookDeepLinkCallback(AppLinkResult{url, "", ""});
}

void CampaignReceiver::FacebookDeepLinkCallback(const AppLinkResult& result) {
    // An empty result carries nothing to keep, and must not blank the links already kept.
    if (result.url.empty()) return;
    Services::GetInstance().SetTrafficSource("FacebookDeepLink: " + result.url);
    Memento& m = memento();
    // Each activation delivers the deferred link again: its entry takes the newest ref and
    // target, and a link stays one campaign with one event. Entries of other links keep theirs.
    bool known = false;
    for (FacebookCampaign& c : m.FBcampaigns) {
        if (c.url != result.url) continue;
        c.DeepLinkCallback(result);
        known = true;
    }
    if (known) return;
    FacebookCampaign campaign;
    // Unlike conversion data, a deep link does not set `setted`; attribution data that follows it
    // can still be fresh.
    campaign.freshInstall = !m.setted;
    campaign.DeepLinkCallback(result);
    m.FBcampaigns.push_back(campaign);
    IAnalytics* analytics =
        analytics_ != nullptr ? analytics_ : Services::GetInstance().GetAnalytics();
    if (analytics != nullptr) analytics->SendEvent("FacebookUser", "", "", 1);
}

void CampaignReceiver::OnMaybeClosing() {
    // From here on, new campaigns no longer count as fresh installs, even if no conversion data
    // ever came.
    if (ready_()) memento().setted = true;
}

std::optional<std::vector<Campaign>> CampaignReceiver::GetCampaigns() {
    if (!ready_()) return std::nullopt;
    const Memento& m = memento();
    // The order decides which name GetInvitedCampaignName() returns. Facebook entries never count
    // as invited, so an invited AppsFlyer entry comes before the branch campaign.
    std::vector<Campaign> campaigns(m.FBcampaigns.begin(), m.FBcampaigns.end());
    campaigns.insert(campaigns.end(), m.AFcampaigns.begin(), m.AFcampaigns.end());
    if (m.hasBranchCampaign) campaigns.emplace_back(m.branchCampaign);
    return campaigns;
}

// Tests for a value, not for a non-empty name: an invited campaign without a name still counts.
bool CampaignReceiver::WasInvited() { return GetInvitedCampaignName().has_value(); }

std::optional<std::string> CampaignReceiver::GetInvitedCampaignName() {
    const std::optional<std::vector<Campaign>> campaigns = GetCampaigns();
    if (!campaigns) return std::nullopt;
    // The namespace is spelled out because the member WasInvited() hides the free function. The
    // name is returned as a copy, since the list ends with this call.
    for (const Campaign& c : *campaigns)
        if (MarrowgateUtils::WasInvited(c)) return CampaignName(c);
    return std::nullopt;
}

std::string CampaignReceiver::MementoToString(const Memento& memento) {
    std::string text = "CampaignReceiver.Memento:\n\nsetted=" + Flag(memento.setted);
    text += "\n ----------------- \n FacebookCampaigns:";
    for (const FacebookCampaign& c : memento.FBcampaigns) text += "\n" + Text(c);
    text += "\n ----------------- \n AppsFlyerCampaigns:";
    for (const AppsFlyerCampaign& c : memento.AFcampaigns) text += "\n" + Text(c);
    return text;
}

} // namespace MarrowgateUtils
