// The hub's remote configuration: the fetch, the routing of the remote "params" to the services
// that own them, and the experiments.
#include <cctype>
#include <exception>
#include <mutex>

#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "monetisation/AdNetwork.h"
#include "monetisation/Analytics.h"
#include "monetisation/CampaignReceiver.h"
#include "monetisation/Facebook.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "platform/JsonMembers.h"
#include "platform/UrlOpener.h"
#include "services/DebugHUD.h"
#include "services/GameMetrics.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/ProjectConfig.h"
#include "services/RemoteConfigData.h"
#include "services/RemoteExperiments.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace MarrowgateUtils {

namespace {

// Values are read by kind only, so member order inside them does not matter here.
using Json = nlohmann::json;
using platform::FetchTaskStatus;

// A fetch that has not ended by then is taken as failed, so nothing waits on it for ever.
constexpr double FETCH_TIMEOUT_SECONDS = 10;

// Tunables that would wipe the player's saves: never taken from remote values.
bool DeletesSavedData(const std::string& tunable) { return tunable == "cls_Services_forceReset"; }

// Splits at each slash and keeps empty parts: "store/a" gives "store" and "a", "store/" gives
// "store" and an empty part, and an empty name gives one empty part. The result therefore has at
// least one element.
std::vector<std::string> SplitPath(const std::string& name) {
    std::vector<std::string> path;
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        // With no slash left the length is huge, and substr cuts it to the rest of the text.
        path.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos) return path;
        start = slash + 1;
    }
}

void EngineLog(const std::string& text) { engine::Debug::Log(text); }

// Logs a value of the wrong kind and leaves the old setting untouched. The result goes straight
// back to ProcessRemoteValues, where false would add a second message about an invalid name.
bool Refuse(const std::string& key, const Json& v, const char* kind) {
    Log::e("Remote value {0} for {1} is not {2}", v.dump(), key, kind);
    return true; // the key is known; only its value is refused
}

// Matches parts of names, ignoring case, so "access_Token" counts and so does a harmless "monkey",
// which contains "key". The name is taken by value because it is lowered in place.
bool IsSecretName(std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* secret : {"token", "secret", "password", "auth", "key", "sig"})
        if (name.find(secret) != std::string::npos) return true;
    return false;
}

// A link fit for the log: no control characters, and the values of parameters that carry
// credentials blanked out.
std::string LoggableLink(const std::string& link) {
    // Control characters go first, so that they can neither break a log line nor split a parameter
    // name that is tested below.
    std::string clean;
    for (char c : link)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    const size_t query = clean.find('?');
    if (query == std::string::npos) return clean;
    std::string out = clean.substr(0, query + 1);
    size_t start = query + 1;
    // With "p?x=1&token=abc" the pieces are "x=1", kept, and "token=abc", which becomes
    // "token=***". The bound includes the size itself so that an empty piece after a trailing "&"
    // is still visited; the last piece moves start past the end and stops the loop.
    while (start <= clean.size()) {
        size_t amp = clean.find('&', start);
        if (amp == std::string::npos) amp = clean.size();
        std::string piece = clean.substr(start, amp - start);
        // Cuts at the first equals sign, so a value that contains more of them is blanked whole.
        const size_t eq = piece.find('=');
        if (eq != std::string::npos && IsSecretName(piece.substr(0, eq)))
            piece = piece.substr(0, eq + 1) + "***";
        out += piece;
        if (amp < clean.size()) out += '&';
        start = amp + 1;
    }
    return out;
}

} // namespace

// The fetch's end as its completion left it; the completion may run on another thread and may
// outlive the hub, so it holds this and not the hub.
struct Services::RemoteFetch {
    // Guards ended, which the completion writes and PollRemoteConfig reads, possibly from
    // different threads.
    std::mutex mutex;
    // Empty while the fetch is still running.
    std::optional<FetchTaskStatus> ended;
};

void Services::SetRemoteConfigSdk(std::unique_ptr<platform::IRemoteConfigSdk> sdk) {
    // Has to come before SetupRemoteConfig, which falls back on the desktop implementation when
    // none is set.
    remoteConfig_ = std::move(sdk);
}

RemoteConfigData* Services::remoteConfigData() { return RemoteConfigData::Instance(); }

// Starts the fetch and returns at once; the result is picked up by PollRemoteConfig, which must be
// called repeatedly until the completed flag is set.
void Services::SetupRemoteConfig() {
    EngineLog("Remote Config setup");
    const std::map<std::string, std::string> defaults = RemoteConfigData::SetDefaults();
    EngineLog("Remote Config defaults");
    if (!remoteConfig_) remoteConfig_ = std::make_unique<platform::DesktopRemoteConfig>();
    // The platform's word that the remote values changed reaches the hub from here on.
    auto* scene = platformServices_ != nullptr
                      ? dynamic_cast<PlatformServices*>(platformServices_->GetSceneScript())
                      : nullptr;
    if (scene != nullptr)
        scene->targets.onUpdateFromRemoteConfig = [this] { OnUpdateFromRemoteConfig(); };
    remoteConfig_->SetDeveloperMode(false);
    // Defaults are handed over before the fetch begins.
    remoteConfig_->SetDefaults(defaults);
    DebugHUD::remoteState = "fetching";
    // The slot and the deadline are in place before FetchAsync, so a completion that runs at once
    // already finds somewhere to write.
    remoteFetch_ = std::make_shared<RemoteFetch>();
    remoteFetchDeadline_ = engine::Time::unscaledTimeAsDouble() + FETCH_TIMEOUT_SECONDS;
    // The completion holds a weak pointer: if the hub has gone by the time it runs, the lock fails
    // and the result is dropped.
    std::weak_ptr<RemoteFetch> slot = remoteFetch_;
    remoteConfig_->FetchAsync(std::chrono::seconds(0), [slot](FetchTaskStatus status) {
        if (auto fetch = slot.lock()) {
            std::lock_guard lock(fetch->mutex);
            fetch->ended = status;
        }
    });
}

void Services::PollRemoteConfig() {
    // Makes the end of the fetch a one-time event. A result that arrives after the timeout still
    // lands in the slot, but is no longer read.
    if (fetchedRemoteConfigCompleted_.load() || !remoteFetch_) return;
    std::optional<FetchTaskStatus> ended;
    {
        // The lock covers the copy alone, so the dispatch below, which calls into many services,
        // does not run while holding it.
        std::lock_guard lock(remoteFetch_->mutex);
        ended = remoteFetch_->ended;
    }
    // The result is tested before the deadline, so a fetch that has ended is used even if this
    // poll comes late.
    if (ended) {
        // Dispatched here, on the main thread, where the receivers live.
        FetchComplete(*ended);
    } else if (engine::Time::unscaledTimeAsDouble() >= remoteFetchDeadline_) {
        EngineLog("RemoteConfig->FetchComplete: Fetch timed out.");
        FinishRemoteConfig();
    }
}

// The status passed in is only logged; what happens next depends on the state that GetInfo
// reports. Only Success activates and dispatches values, but every outcome ends in
// FinishRemoteConfig, so those waiting for the flag are released after a failure too.
void Services::FetchComplete(FetchTaskStatus status) {
    switch (status) {
    case FetchTaskStatus::Canceled:
        EngineLog("RemoteConfig->FetchComplete: Fetch canceled.");
        break;
    case FetchTaskStatus::Faulted:
        EngineLog("RemoteConfig->FetchComplete: Fetch encountered an error.");
        break;
    case FetchTaskStatus::Completed:
        EngineLog("RemoteConfig->FetchComplete: Fetch completed successfully!");
        break;
    }
    const platform::FetchInfo info = remoteConfig_->GetInfo();
    EngineLog("RemoteConfig->FetchComplete: 1");
    switch (info.status) {
    case platform::LastFetchStatus::Pending:
        EngineLog("RemoteConfig->FetchComplete: Fetch pending!");
        break;
    case platform::LastFetchStatus::Failure:
        EngineLog("RemoteConfig->FetchComplete: Failure");
        switch (info.reason) {
        case platform::FetchFailureReason::Throttled:
            EngineLog("RemoteConfig->FetchComplete: Fetch failure throttled!");
            break;
        case platform::FetchFailureReason::Error:
            EngineLog("RemoteConfig->FetchComplete: Fetch failure!");
            break;
        default:
            EngineLog("RemoteConfig->FetchComplete: Fetch failure default state!");
            break;
        }
        break;
    case platform::LastFetchStatus::Success:
        EngineLog("RemoteConfig->FetchComplete: Success");
        // Activation comes before the dispatch, which reads the values through GetValue.
        remoteConfig_->ActivateFetched();
        DebugHUD::remoteState = "fetched";
        DispatchFetchedValues();
        break;
    }
    EngineLog("RemoteConfig->FetchComplete: finished!");
    FinishRemoteConfig();
}

// The order matters: single params reach their owners first, then the experiments and average
// values, and the listeners are told last, when all of these have been applied. Unreadable params
// are logged and do not stop the later steps.
void Services::DispatchFetchedValues() {
    const std::string params = remoteConfig_->GetValue("params");
    if (!params.empty()) { // no "params" at all: nothing to route
        if (auto members = platform::ReadJsonMembers(params))
            ProcessRemoteValues(*members);
        else
            Log::e("Remote params are not a JSON object"); // or nest too deep to read
    }
    ProcessJSONValues();
    // An exception from a listener is caught here so that FetchComplete still reaches
    // FinishRemoteConfig.
    try {
        if (OnReceivedDataFromRemoteConfig) OnReceivedDataFromRemoteConfig();
    } catch (const std::exception& e) {
        Log::e("Handling the remote values failed: {0}", std::string(e.what()));
    }
}

void Services::FinishRemoteConfig() {
    // Last of all: whoever waits for the flag sees every value applied.
    fetchedRemoteConfigCompleted_.store(true);
}

void Services::ProcessRemoteValues(const std::vector<platform::JsonMember>& params) {
    for (const auto& [name, value] : params) {
        // The try sits inside the loop, so one failing param does not keep the rest from being
        // applied.
        try {
            if (!UpdateParamFromRemote(SplitPath(name), 0, value))
                Log::w("Invalid remote param {0}", name);
        } catch (const std::exception& e) {
            Log::e("Remote param {0} failed: {1}", name, std::string(e.what()));
        }
    }
}

// Routes one value by the path part at idx. The hub handles its own names here and passes the
// others on with idx moved one step, so "store/a" reaches the store with index 1. True means the
// name was recognised, even if its value was refused; false, also given when the owning service is
// absent, makes the caller log an invalid param.
bool Services::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                     const std::string& value) {
    if (idx >= path.size()) return false;
    const std::string& s = path[idx];
    // Parsing without exceptions: text that is not JSON is kept as a plain string, so 12 is read
    // as an integer and abc as the text "abc". The services receive the raw text, not this parsed
    // form.
    Json v = Json::parse(value, nullptr, false);
    if (v.is_discarded()) v = value;
    if (s == "min_build_number") {
        // A number with a fraction part, such as 12.0, is not an integer to the parser and is
        // refused.
        if (!v.is_number_integer()) return Refuse(s, v, "an integer");
        minBuildNumber_ = Internal::Low32(v);
        return true;
    }
    // Recognised so that it raises no warning, but its value is not used.
    if (s == "store_url_ios") return true;
    if (s == "version") {
        if (!v.is_number_integer()) return Refuse(s, v, "an integer");
        if (analytics_) analytics_->SetRemoteParamsVersion(Internal::Low32(v));
        return true;
    }
    if (s == "store_url_android") {
        // A null clears the address, after which OpenStoreForUpdate does nothing.
        if (v.is_null()) {
            androidStoreURL_.reset();
        } else if (v.is_string()) {
            androidStoreURL_ = v.get<std::string>();
        } else {
            return Refuse(s, v, "a text");
        }
        return true;
    }
    // Must stand before the general "gdparams" route below, which would otherwise hand the value
    // to the tunables. True is returned because the name is known and has been logged already.
    if (s == "gdparams" && idx + 1 < path.size() && DeletesSavedData(path[idx + 1])) {
        Log::w("Remote param {0} is not taken: it would delete saved data", path[idx + 1]);
        return true;
    }
    const size_t next = idx + 1;
    if (s == "adnetwork") return adNetwork_ && adNetwork_->UpdateParamFromRemote(path, next, value);
    if (s == "analytics") return analytics_ && analytics_->UpdateParamFromRemote(path, next, value);
    if (s == "facebook") return facebook_ && facebook_->UpdateParamFromRemote(path, next, value);
    if (s == "gdparams") return gdParams_ && gdParams_->UpdateParamFromRemote(path, next, value);
    if (s == "store") return store_ && store_->UpdateParamFromRemote(path, next, value);
    if (s == "game_metrics")
        return gameMetrics_ && gameMetrics_->UpdateParamFromRemote(path, next, value);
    return false;
}

void Services::ProcessJSONValues() {
    // Each key has its own try, so a failure in the experiments does not hold back the average
    // values.
    for (const char* key : {"experiments", "average_cpa_values", "average_ltv_values"}) {
        const std::string text = remoteConfig_->GetValue(key);
        EngineLog(std::string("RemoteConfig->FetchComplete: ") + key + ": " + text);
        try {
            // Compared as a string_view, since comparing the char pointers themselves would test
            // addresses and not text.
            if (std::string_view(key) == "experiments") {
                if (!text.empty()) ProcessExperiments(text);
            } else if (BusinessUtils* hooks = BusinessUtils::Instance()) {
                if (std::string_view(key) == "average_cpa_values")
                    hooks->ProcessAverageCPAValues(text);
                else
                    hooks->ProcessAverageLTVValues(text);
            }
        } catch (const std::exception& e) {
            Log::e("Remote {0} failed: {1}", std::string(key), std::string(e.what()));
        }
    }
}

void Services::ProcessExperiments(const std::string& json) {
    // No campaign receiver counts the same as no invitation. Select narrows the experiments down
    // by the campaign name, and AssignRemoteConfig writes the outcome into the scene's
    // RemoteConfigData.
    std::optional<std::string> campaign =
        campaignReceiver_ ? campaignReceiver_->GetInvitedCampaignName() : std::nullopt;
    if (!campaign) return; // only invited players take part
    AssignRemoteConfig(RemoteExperiments::Select(json, *campaign));
}

void Services::AssignRemoteConfig(const std::vector<CampaingVariable>& kept) {
    RemoteConfigData* data = remoteConfigData();
    if (data == nullptr) {
        Log::w("No RemoteConfigData in the scene: experiments are not applied");
        return;
    }
    RemoteExperiments::Assign(kept, *data);
}

// Logs and applies nothing; fetched values are routed from DispatchFetchedValues.
void Services::OnUpdateFromRemoteConfig() { Log::d("Got a new RemoteConfig container!"); }

// Registering a key again replaces its earlier value.
void Services::RegisterLocalOverride(const std::string& key, BoxedValue value) {
    localOverrides_[key] = std::move(value);
}

void Services::CheckBuildNumber() {
    Log::d("Checking game build {0} >= {1}", ProjectConfig::APP_BUILDNUMBER, minBuildNumber_);
    // Strictly greater: with a minimum of 120, build 120 plays on and build 119 is sent to the
    // update scene. A remote minimum counts only once the fetch has been dispatched.
    if (minBuildNumber_ > ProjectConfig::APP_BUILDNUMBER) LoadScene("NeedUpdate");
}

void Services::OpenStoreForUpdate() {
    // The address may come from remote values: only the https-only opener gets it.
    if (androidStoreURL_) platform::UrlOpener::OpenURL(*androidStoreURL_);
}

void Services::OnDynamicLinkReceived(const std::string& link) {
    // The link is kept unaltered for later use, while the log lines below work from the blanked
    // copy.
    dynamicLinkURL_ = link;
    const std::string shown = LoggableLink(link);
    EngineLog("[DynamicLink] Received " + shown);
    const size_t query = shown.find('?');
    const std::string params = query == std::string::npos ? shown : shown.substr(query + 1);
    size_t start = 0;
    // Logs the parameters one by one: "p?x=1&token=abc" gives number 0 as "x=1" and number 1 as
    // "token=***". A link without a question mark is treated as the parameter text itself, so at
    // least one line is logged.
    for (int64_t index = 0;; ++index) {
        const size_t amp = params.find('&', start);
        EngineLog("[DynamicLink] Param " + std::to_string(index) + " " +
                  params.substr(start, amp - start));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
}

} // namespace MarrowgateUtils
