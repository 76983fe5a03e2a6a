/*
 * Creates the game's services, links them and brings them up step by step in a routine on the
 * scene object. InitAsync is the spine: it waits for the sound bank, has InstantiateSystems build
 * the objects and WireSystems cross-link them, then reads the signed settings and the stored state
 * before it reports ready. The remote configuration is polled after that, so readiness does not
 * wait for it. The hub owns the services through unique pointers and hands out raw ones, which can
 * be null until start-up has made the service. Around this sit helpers for pausing, network calls,
 * scenes and checking resources.
 */
#include "services/Services.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/WebRequest.h"
#include "monetisation/AdNetwork.h"
#include "monetisation/Analytics.h"
#include "monetisation/AnalyticsDrivers.h"
#include "monetisation/CampaignReceiver.h"
#include "monetisation/Facebook.h"
#include "monetisation/Store.h"
#include "monetisation/StoreAndroid.h"
#include "monetisation/Telemetry.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/DeviceServices.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/GameSettings.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PlatformFactory.h"
#include "services/ProjectConfig.h"
#include "services/RemoteGameDesign.h"

namespace MarrowgateUtils {

using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;

namespace {
std::unique_ptr<Services>& Instance() {
    // The hub leaves the log event when destroyed. Statics go in the reverse order of their
    // making, so the event is made first: at an exit that never destroyed the hub, it is then
    // still there when the hub goes.
    static auto& logEvent = engine::Debug::logMessageReceived();
    (void)logEvent;
    static std::unique_ptr<Services> instance;
    return instance;
}
// 8 MiB (8 * 1,048,576 = 8,388,608 bytes), the limit handed to Gunzip when ReadSettings unpacks
// the settings.
constexpr size_t MAX_SETTINGS_SIZE = 8u << 20;
} // namespace

Services::Services()
    : iOSAttributionPath_(engine::Application::persistentDataPath() + "/JSON/sAdsResponse.json"),
      androidStoreURL_(StoreAndroid::ReviewPageUrl()) {
    RemoteGameDesign::ProcessStaticParams<Services>();
}

Services::~Services() {
    // The listener captures this hub, so it has to go before the members do. An id of 0 means that
    // start-up never got as far as adding it.
    if (logHandler_ != 0) engine::Debug::logMessageReceived().RemoveListener(logHandler_);
}

Services& Services::GetInstance() {
    auto& instance = Instance();
    // The constructor is private, so make_unique cannot be used here. The pointer is set after the
    // constructor returns; code run by the constructor must therefore not call GetInstance, which
    // would start a second hub.
    if (!instance) instance.reset(new Services());
    return *instance;
}

void Services::DestroyInstance() {
    Instance().reset();
    // Telemetry is dropped second, so this call has not yet taken it away while the services'
    // destructors run.
    Telemetry::DestroyInstance();
}

// Asks the pointer itself instead of GetInstance, so a mere question does not create a hub.
bool Services::FullInitReady() { return Instance() && Instance()->InitReady(); }

void Services::Init(IPlatformServices* platformObject) {
    platformObject->GetSceneScript()->StartRoutine(InitAsync(platformObject));
}

void Services::MarkStep(int step) {
    timeline_.push_back({step, engine::Time::frameCount(), engine::Time::time()});
    engine::Trace::Emit("StartupStep", {{"step", step}});
}

// --- Start-up ---

Routine Services::InitAsync(IPlatformServices* platformObject) {
    // An unchecked cast: the scene script handed to Init must really be a PlatformServices object.
    auto* scene = static_cast<PlatformServices*>(platformObject->GetSceneScript());
    MarkStep(0);
    campaignReceiver_ = std::make_unique<CampaignReceiver>(scene);
    co_await NextFrame{};

    MarkStep(1);
    // From here SceneObjectAlreadyExists is true and back-key calls reach the scene object.
    // WireSystems uses this pointer without a check, so it has to be set before step 3.
    platformServices_ = platformObject;
    co_await WaitForSeconds(0.1f);

    MarkStep(2);
    LoadSoundBank();

    MarkStep(3);
    while (!soundBankLoaded_) co_await WaitForSeconds(0.1f);
    // Waits for the whole nested routine, because the steps below use the services it makes
    // without null checks.
    co_await scene->StartRoutine(InstantiateSystems(platformObject));

    MarkStep(4);
    InstallDefaultHandlers();
    co_await WaitForSeconds(0.1f);

    MarkStep(5);
    initDoneInstantiate_ = true;
    {
        // Section returns pointers into this object, so the two Setup calls must run while it is
        // alive. The block then frees the parsed JSON instead of keeping it for the rest of
        // start-up.
        std::optional<nlohmann::ordered_json> settings = ReadSettings();
        // Ending here leaves allInitReady_ false, so routines started by WaitForInit go on waiting
        // while the game closes. initDoneInstantiate_ is already true by then and says nothing
        // about the settings.
        if (!settings) co_return; // the game is quitting
        adNetwork_->Setup(Section(settings, "adnetwork"));
        store_->Setup(Section(settings, "store"), false);
    }
    co_await WaitForSeconds(0.1f);

    MarkStep(6);
    gameMetrics_->LoadStateFromStorage();
    co_await NextFrame{};

    MarkStep(7);
    gameSettings_->LoadFromStorage();
    co_await NextFrame{};

    MarkStep(8);
    i18nSupport_->Init();
    i18nSupport_->LoadL10NTable();
    l10nReady_ = true;
    co_await NextFrame{};

    MarkStep(9);
    gdParams_->LoadDefaultValesFromResouce();
    co_await NextFrame{};

    MarkStep(10);
    gdParams_->LoadStateFromStorage();
    co_await WaitForSeconds(0.1f);

    MarkStep(11);
    initDoneLoadResources_ = true;
    store_->Init();
    adNetwork_->Init();
    co_await WaitForSeconds(1.0f);

    MarkStep(12);
    gameServices_->AutoSignIn();
    // Installed before ActivateApp, so that a link which activation brings already finds its
    // callback.
    facebook_->SetDeepLinkCallback([this](const std::string& link) {
        if (campaignReceiver_) campaignReceiver_->FacebookDeepLinkCallback(link);
    });
    facebook_->ActivateApp();
    co_await WaitForSeconds(0.1f);

    MarkStep(13);
    analytics_->EnterScreen("Load", "Loading");
    co_await scene->StartRoutine(LoadBundles());

    MarkStep(14);
    // Routines waiting in WaitForInit may go on from here, although remote values have not been
    // fetched yet. Code that depends on those has to ask FetchedRemoteConfig as well.
    allInitReady_ = true;
    analytics_->LoadMementoFromStorage();
    if (analytics_->analyticsEnabled())
        analytics_->EnableTracking();
    else
        analytics_->DisableTracking();
    SetupDynamicLinks();
    campaignReceiver_->ServicesInitReady();
    SetupRemoteConfig();

    MarkStep(15);
    // Polls before each test of the flag, so a fetch that has already ended costs no extra 0.1 s.
    // The flag is atomic because the fetch may complete on another thread.
    for (PollRemoteConfig(); !fetchedRemoteConfigCompleted_.load(); PollRemoteConfig())
        co_await WaitForSeconds(0.1f);
    if (ComeFromSearchAds()) trafficSource_ = "AppleSearchAds";
}

// Builds the services in the order in which their constructors need each other, with frame breaks
// in between to spread the work. The raw pointers passed to constructors point to members declared
// earlier in the class; members are destroyed in reverse order, so those outlive their users. Keep
// the declaration order in step with this one.
Routine Services::InstantiateSystems(IPlatformServices* /*platformObject*/) {
    IPlatformFactory& factory = GetPlatformFactory();
    co_await NextFrame{};

    facebook_ = factory.NewFacebook();
    // Called for its side effect: it makes both storage_ and gameServices_, which the lines below
    // dereference.
    GetPersistentStorage();
    store_ = std::make_unique<Store>(factory.NewStore(), storage_.get());
    store_->RegisterAdditionalMetadata(APPVERSION_METADATA_KEY, &Services::GetMetadata);
    gameMetrics_ = std::make_unique<GameMetrics>(storage_.get(), facebook_->GetPublicInterface(),
                                                 gameServices_->GetPublicInterface(), store_.get());
    // The metrics need the storage in their constructor, so the storage can learn of the metrics
    // only afterwards, through a setter.
    storage_->SetGameMetrics(gameMetrics_.get());
    co_await NextFrame{};

    analytics_ =
        std::make_unique<Analytics>(gameServices_.get(), storage_.get(), gameMetrics_.get());
    analytics_->RegisterDriver(gameMetrics_.get());
    analyticsDrivers_.push_back(
        std::make_unique<AnalyticsFirebase>(factory.NewFirebase(), gameMetrics_.get()));
    analyticsDrivers_.push_back(std::make_unique<AnalyticsFacebook>(facebook_.get()));
    for (auto& d : analyticsDrivers_) analytics_->RegisterDriver(d.get());
    // The id doubles as a guard against a second listener, which would report every message twice.
    // Adding it after the drivers are registered means that a forwarded message finds them in
    // place.
    if (logHandler_ == 0) {
        logHandler_ = engine::Debug::logMessageReceived().AddListener(
            [this](std::string_view m, std::string_view st, engine::LogType t) {
                HandleLog(m, st, t);
            });
    }
    co_await NextFrame{};

    mediaShare_ = std::make_unique<MediaShare>(factory.NewMediaShare());
    gdParams_ = std::make_unique<RemoteGameDesignParamsHolder>(gameMetrics_.get(), store_.get());
    gameSettings_ = std::make_unique<GameSettings>(storage_.get());
    i18nSupport_ = std::make_unique<I18NSupport>(gameSettings_.get());
    hardware_ = factory.NewHardware();
    notifications_ = factory.NewNotifications();
    permissions_ = factory.NewPermissions();
    co_await NextFrame{};

    adNetwork_ = std::make_unique<AdNetwork>(storage_.get());
    co_await NextFrame{};

    WireSystems();
}

// Makes the links that constructors cannot, for instance where two services refer to each other.
// It dereferences the services without checks, so it has to come last in InstantiateSystems; a new
// service that is linked here must be created before that call.
void Services::WireSystems() {
    platformServices_->SetStore(store_.get());
    platformServices_->SetAdNetwork(adNetwork_.get());
    platformServices_->SetAnalytics(analytics_.get());
    platformServices_->SetRemoteGameDesignParamsHolder(gdParams_.get());
    platformServices_->SetFacebook(facebook_.get());
    store_->SetAnalytics(analytics_.get());
    store_->SetPlatformServices(platformServices_);
    store_->SetGameMetrics(gameMetrics_.get());
    store_->SetNotifications(notifications_.get());
    adNetwork_->SetAnalytics(analytics_.get());
    adNetwork_->SetStore(store_.get());
    storage_->SetGameSettings(gameSettings_.get());
    facebook_->SetGameMetrics(gameMetrics_.get());
    WireMessageTargets();
}

void Services::LoadSoundBank() {
    engine::AudioResult result =
        engine::Audio::LoadBank(SOUND_BANK, [this](const engine::BankLoad& load) {
            Log::d("SoundBankLoadedCallback {0} {1} {2} {3}", static_cast<int64_t>(load.bankId), 0,
                   engine::ToString(load.result), -1);
            // Set whatever load.result says: the flag means that the loading has ended, not that
            // there is sound.
            soundBankLoaded_ = true;
        });
    if (result != engine::AudioResult::Success) {
        Log::w("Failed to load sound bank! {0}", engine::ToString(result));
        // When the load fails at once the flag is set here, or InitAsync would risk waiting for a
        // callback that does not come.
        soundBankLoaded_ = true;
    }
}

// Runs in step 4 and replaces what SetRestartGame, SetPauseGame or SetResumeGame stored earlier,
// so the game should install its own handlers after that step. Until then PauseGame and ResumeGame
// find no default and do nothing.
void Services::InstallDefaultHandlers() {
    restartGame_ = [] { ReloadActiveScene(); };
    pauseGame_ = [this] {
        engine::Audio::Suspend(true);
        engine::Audio::SetListenerPaused(true);
        // Saved before the scale is set to 0, so that a game running at 0.5 resumes at 0.5 and not
        // at 1.
        currentTimeScale_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
    };
    resumeGame_ = [this] {
        engine::Audio::WakeupFromSuspend();
        engine::Audio::SetListenerPaused(false);
        engine::Time::SetTimeScale(currentTimeScale_);
    };
}

void Services::PauseGame() {
    if (pauseGame_) pauseGame_();
}

void Services::ResumeGame() {
    if (resumeGame_) resumeGame_();
}

Routine Services::LoadBundles() { co_return; }

void Services::SetupDynamicLinks() {
    // No dynamic-links service on the desktop: nothing ever arrives.
    engine::Debug::Log("[DynamicLink] Setting up");
}

// Searches the raw text instead of parsing it, so spacing counts: "iad-attribution":"true"
// matches, the same pair with a space after the colon does not. A file that names its campaign
// exactly "CampaignName" is turned down even when the attribution is true. The file is read afresh
// on every call, and a missing one means false.
bool Services::ComeFromSearchAds() {
    std::ifstream in(iOSAttributionPath_);
    if (!in) {
        engine::Debug::LogError("[AppleSearchAds] File " + iOSAttributionPath_ + " doesn't exist.");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    if (t.find("\"iad-attribution\":\"true\"") != std::string::npos &&
        t.find("\"iad-campaign-name\":\"CampaignName\"") == std::string::npos) {
        engine::Debug::LogError("[AppleSearchAds] Come from an attribution campaign! " + t);
        return true;
    }
    engine::Debug::LogError("[AppleSearchAds] Json value iad-attribution is not correct. Didn't "
                            "come from apple search ads. " +
                            t);
    return false;
}

void Services::HandleLog(std::string_view message, std::string_view stackTrace,
                         engine::LogType type) {
#ifdef NDEBUG
    // The views are copied into strings, so what is passed on does not depend on the logger's
    // buffers.
    if (analytics_) analytics_->LogError(std::string(message), std::string(stackTrace), type);
#else
    (void)message, (void)stackTrace, (void)type; // a debug build reports nothing
#endif
}

void Services::OnLongTick() {
    if (store_) store_->LongTick();
}

// --- Readiness and accessors ---

namespace {
Routine WaitForInitAsync() {
    // The hub is looked up anew on each round instead of being held by reference, so a hub
    // destroyed during the wait does not leave the routine with a dangling one.
    co_await NextFrame{};
    while (!Services::GetInstance().InitReady()) co_await WaitForSeconds(0.1f);
}
} // namespace

// The wait has to run on a scene object; without one the caller gets an empty handle and nothing
// has been started.
engine::RoutineHandle Services::WaitForInit() {
    auto* scene = engine::FindObjectOfType<PlatformServices>();
    if (scene == nullptr) {
        Log::e("Services.WaitForInit needs the PlatformServices object");
        return {};
    }
    return scene->StartRoutine(WaitForInitAsync());
}

// The pointers from these accessors stay owned by the hub, so callers must not delete them or use
// them after DestroyInstance.
IStore* Services::GetStore() { return store_.get(); }
IAnalytics* Services::GetAnalytics() { return analytics_.get(); }
// Unlike the plain getters, this one and GetFacebook call into the object to get its public side,
// hence the null test first.
IGameServices* Services::GetGameServices() {
    return gameServices_ ? gameServices_->GetPublicInterface() : nullptr;
}
IFacebook* Services::GetFacebook() { return facebook_ ? facebook_->GetPublicInterface() : nullptr; }
IAdNetwork* Services::GetAdNetwork() { return adNetwork_.get(); }
IMediaShare* Services::GetMediaShare() { return mediaShare_.get(); }
IGameSettings* Services::GetGameSettings() { return gameSettings_.get(); }
II18NSupport* Services::GetI18NSupport() { return i18nSupport_.get(); }
IGameMetrics* Services::GetGameMetrics() { return gameMetrics_.get(); }
INotifications* Services::GetNotifications() { return notifications_.get(); }
IPermissions* Services::GetPermissions() { return permissions_.get(); }
IHardware* Services::GetHardware() { return hardware_.get(); }

IPlatformFactory& Services::GetPlatformFactory() {
    if (!platformFactory_) platformFactory_ = std::make_unique<PlatformFactoryAndroid>();
    return *platformFactory_;
}

// May run before InstantiateSystems, for example through GetAbVersion; the same storage is then
// reused there. The game services are made first because the storage keeps to them for its whole
// life, with the local storage as its second part.
IPersistentStorage& Services::GetPersistentStorage() {
    if (!storage_) {
        if (!gameServices_) gameServices_ = GetPlatformFactory().NewGameServices();
        storage_ = std::make_unique<PersistentStorageGameServices>(
            gameServices_.get(), std::make_unique<PersistentStorageLocal>());
    }
    return *storage_;
}

void Services::SetNotifications() {
    if (notifications_) notifications_->InitNotifications();
}

bool Services::GetAnalyticsEnabledState() const {
    return analytics_ != nullptr && analytics_->analyticsEnabled();
}

void Services::ShareText(const Action& postShare, const std::string& subject,
                         const std::string& message) {
    Log::d("Share Text...");
    if (mediaShare_) mediaShare_->ShareText(subject, message);
    // Runs even when there is no share service, so it does not tell the caller that anything was
    // shared.
    if (postShare) postShare();
}

// --- Network calls ---

namespace {
// Long enough for a slow mobile network, short enough that a dead one does not keep a routine.
constexpr long NETWORK_TIMEOUT_SECONDS = 15;

// The address and the callback are taken by value: the routine outlives the call that started it,
// and references could dangle after the first co_await. The callback gets an answer on both paths,
// false for an address that is not https.
Routine ProbeInternet(std::string url, std::function<void(bool)> callback) {
    bool reached = false;
    if (engine::IsSecureAddress(url)) {
        // GetRange takes its time-out in milliseconds, 15 * 1000 = 15,000, while Post in PostJson
        // is given the plain 15 seconds.
        std::unique_ptr<engine::WebRequest> request =
            engine::WebRequest::GetRange(url, 0, -1, NETWORK_TIMEOUT_SECONDS * 1000);
        co_await *request;
        reached = request->error().empty();
    } else {
        Log::w("Not probing {0}: not an https address", url);
    }
    if (callback) callback(reached);
}
} // namespace

void Services::CheckInternetConnection(std::function<void(bool)> callback) {
    auto* scene = engine::FindObjectOfType<PlatformServices>();
    if (scene == nullptr) {
        Log::e("Services.CheckInternetConnection needs the PlatformServices object");
        // The callback is answered here too, so a caller waiting for it is not left hanging.
        if (callback) callback(false);
        return;
    }
    scene->StartRoutine(ProbeInternet(internetProbeURL_, std::move(callback)));
}

// Takes its strings by value so that they live in the routine across the wait. The outcome goes to
// the log alone; a caller that awaits this learns when it has ended, not whether it worked.
Routine Services::PostJson(std::string url, std::string bodyJsonString) {
    if (!engine::IsSecureAddress(url)) {
        engine::Debug::Log(engine::Format("[PostJson] error: {0}", "not an https address"));
        co_return;
    }
    std::unique_ptr<engine::WebRequest> request =
        engine::WebRequest::Post(url, bodyJsonString, "application/json", NETWORK_TIMEOUT_SECONDS);
    co_await *request;
    if (!request->error().empty())
        engine::Debug::Log(engine::Format("[PostJson] error: {0}", request->error()));
    else
        engine::Debug::Log("[PostJson] responseCode: " + std::to_string(request->responseCode()));
}

void Services::SendSearchAdsJsonToSheetAsync() {
    auto* scene = engine::FindObjectOfType<PlatformServices>();
    if (scene == nullptr) {
        Log::e("Services.SendSearchAdsJsonToSheetAsync needs the PlatformServices object");
        return;
    }
    scene->StartRoutine(SendSearchAdsJsonToSheet(scene));
}

Routine Services::SendSearchAdsJsonToSheet(engine::Component* host) {
    if (!ComeFromSearchAds()) {
        engine::Debug::Log("[AppleSearchAds] SendSearchAdsJsonToSheet->Didn't come from "
                           "AppleSearchAds, not sending anything");
        co_return;
    }
    // Set before the upload's configuration is checked, so the source is recorded even when
    // nothing is sent.
    trafficSource_ = "AppleSearchAds";
    if (searchAdsEndpoint_.empty() || searchAdsToken_.empty()) {
        Log::w("[AppleSearchAds] No attribution upload is configured; not sending anything");
        co_return;
    }
    // Binary mode keeps the bytes as they are in the file, without any line-end translation.
    std::ifstream in(iOSAttributionPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Debug::Log("[AppleSearchAds] SendSearchAdsJsonToSheet->Sending json " +
                       iOSAttributionPath_ + " to server: " + searchAdsEndpoint_);
    co_await host->StartRoutine(
        PostJson(searchAdsEndpoint_ + "?token=" + searchAdsToken_, text.str()));
}

// Registered with the store as the source of the version entry. An unknown key gives the empty
// alternative of the boxed value, not an empty string.
BoxedValue Services::GetMetadata(const std::string& key) {
    if (key == APPVERSION_METADATA_KEY) return std::string(ProjectConfig::APP_VERSION);
    return std::monostate{};
}

// --- Back key ---

void Services::SetBackKeyAction(Action act) {
    // Before step 1 there is no scene object to keep the action, and it is dropped.
    if (platformServices_) platformServices_->SetBackKeyAction(std::move(act));
}
Action Services::GetBackKeyAction() const {
    return platformServices_ ? platformServices_->GetBackKeyAction() : Action{};
}
Action Services::SwapBackKeyAction(Action act) {
    // Read before the new action replaces it, so that the caller can put it back later.
    Action previous = GetBackKeyAction();
    SetBackKeyAction(std::move(act));
    return previous;
}
void Services::ResetBackKeyAction() {
    if (platformServices_) platformServices_->ResetBackKeyAction();
}

// --- Scenes ---

std::shared_ptr<engine::AsyncOperation> Services::LoadSceneAsync(const std::string& name) {
    return engine::SceneManager::LoadSceneAsync(name);
}
std::shared_ptr<engine::AsyncOperation> Services::LoadSceneAsync(const std::string& name,
                                                                 const std::string&) {
    return engine::SceneManager::LoadSceneAsync(name);
}
void Services::LoadScene(const std::string& name) { engine::SceneManager::LoadScene(name); }
void Services::ReloadActiveScene() { engine::SceneManager::ReloadActiveScene(); }
std::string Services::GetActiveSceneName() { return engine::SceneManager::GetActiveScene().name(); }

// --- Signed resources ---

bool Services::CheckResourceHash(const std::optional<std::vector<uint8_t>>& data,
                                 const std::optional<std::vector<uint8_t>>& data_i) {
    // The length is tested first because the comparison reads 32 bytes, the size of an HMAC-SHA256
    // result. Bytes after the first 32 are ignored.
    if (!data || !data_i || data_i->size() < 32) return false;
    Crypto::Bytes h = Crypto::HmacSha256(
        BuildKeys::RESOURCE_KEY,
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    return Crypto::SameBytes(h.data(), data_i->data(), 32);
}

// Not const: reads the A/B record through the storage, which is made on first use.
int Services::GetAbVersion() {
    auto ab =
        GetPersistentStorage().Load<Internal::AB_Version>(Internal::AB_Version::AB_KEY, false);
    // No record counts as version 0, for which ReadSettings takes the plain settings.
    return ab ? ab->version : 0;
}

namespace {
// Settings that can't be used stop the game the way a wrong signature does: a failed run.
std::nullopt_t SettingsFailed() {
    Log::e("Hash failed for settings! Aborting game...");
    // Asking to quit does not replace the return: callers still get an empty result and have to
    // stop their own work.
    engine::Application::Quit(1);
    return std::nullopt;
}
} // namespace

std::optional<nlohmann::ordered_json> Services::ReadSettings() {
    const int v = GetAbVersion();
    // Version 2 gives "settings2" with its signature in "settings2_i"; version 0 or below gives
    // "settings" and "settings_i". The fallback below covers a variant that is absent, while one
    // that is present with a wrong signature still ends the run.
    std::string name = v > 0 ? "settings" + std::to_string(v) : "settings";
    if (v > 0 && !engine::Resources::Exists(name)) {
        // A variant that this build does not ship must not stop every start.
        Log::w("Settings variant {0} is not shipped; using the plain settings", v);
        name = "settings";
    }
    auto data = engine::Resources::LoadBytes(name);
    auto data_i = engine::Resources::LoadBytes(name + "_i");
    // The signature covers the compressed bytes, so it is checked before they are unpacked.
    // Passing it also proves that data holds a value, which the next line relies on.
    if (!CheckResourceHash(data, data_i)) return SettingsFailed();
    auto text = Crypto::Gunzip(*data, MAX_SETTINGS_SIZE);
    if (!text) {
        Log::e("The settings resource does not decompress");
        return SettingsFailed();
    }
    // Read in file order: where members repeat a setting, the last one in the file wins.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    // The parser is told not to throw; broken text gives a discarded value, which is not an object
    // either, so one test covers both cases.
    if (!parsed.is_object()) {
        Log::e("The settings resource is not a JSON object");
        return SettingsFailed();
    }
    // Checked here so that Section finds both objects when step 5 of start-up asks for them.
    for (const char* section : {"store", "adnetwork"}) {
        auto it = parsed.find(section);
        if (it == parsed.end() || !it->is_object()) {
            Log::e("The settings resource has no \"{0}\" object", section);
            return SettingsFailed();
        }
    }
    return parsed;
}

// The result points into `settings` and is valid just as long as that object lives unchanged. Null
// stands for no settings, no such member, or a member that is not an object.
const nlohmann::ordered_json*
Services::Section(const std::optional<nlohmann::ordered_json>& settings, const char* name) {
    if (!settings) return nullptr;
    auto it = settings->find(name);
    return it != settings->end() && it->is_object() ? &*it : nullptr;
}

} // namespace MarrowgateUtils
