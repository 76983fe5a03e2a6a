#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "platform/JsonMembers.h"
#include "platform/RemoteConfig.h"
#include "services/GameDesignParam.h"
#include "services/IRemoteConfigReceiver.h"
#include "services/PlatformServices.h"
#include "services/Record.h"
#include "services/TimeKeeper.h"

namespace MarrowgateUtils {

class IPlatformFactory;
class RemoteConfigData;
struct CampaingVariable;
class IGameServicesInternal;
class IGameServices;
class IPersistentStorage;
class PersistentStorageGameServices;
class IFacebookInternal;
class IFacebook;
class IStore;
class Store;
class GameMetrics;
class IGameMetrics;
class Analytics;
class IAnalytics;
class IAnalyticsDriver;
class IMediaShare;
class RemoteGameDesignParamsHolder;
class GameSettings;
class IGameSettings;
class I18NSupport;
class II18NSupport;
class IHardware;
class INotifications;
class IPermissions;
class AdNetwork;
class IAdNetwork;
class CampaignReceiver;
struct SaveMetadata;

// The service hub: one object for the whole run that creates every service, wires them, runs the
// start-up sequence on the platform-services scene object and tells the game when all is ready.
class Services final : public IRemoteConfigReceiver {
public:
    static constexpr const char* APPVERSION_METADATA_KEY = "appVersion";
    static constexpr const char* SOUND_BANK = "SoundBank";

    // When true the next game restart wipes all saved data (a tunable of the store).
    static inline bool forceReset = false;
    GAME_DESIGN_PARAMS(Services, GD_STATIC(forceReset, "STORE", ""));
    // Run after fetched remote values were applied.
    static inline Action OnReceivedDataFromRemoteConfig = [] {};

    // The hub, made on the first call.
    static Services& GetInstance();
    // Drops the hub and every service (the end of the program, or between tests).
    static void DestroyInstance();

    // Starts the start-up routine on the scene object; its step 0 runs inside this call.
    void Init(IPlatformServices* platformObject);
    bool SceneObjectAlreadyExists() const { return platformServices_ != nullptr; }
    bool InitReady() const { return platformServices_ != nullptr && allInitReady_; }
    static bool FullInitReady();
    // A routine on the live scene object that ends once the hub is ready: one frame at least,
    // then a check every 0.1 s.
    static engine::RoutineHandle WaitForInit();

    bool AllInitReady() const { return allInitReady_; }
    bool L10NReady() const { return l10nReady_; }
    bool InitDoneInstantiate() const { return initDoneInstantiate_; }
    bool InitDoneLoadResources() const { return initDoneLoadResources_; }
    bool FetchedRemoteConfig() const { return fetchedRemoteConfigCompleted_.load(); }

    // Accessors: none before their service exists, except the two that make theirs.
    IStore* GetStore();
    IAnalytics* GetAnalytics();
    IGameServices* GetGameServices();
    IFacebook* GetFacebook();
    IAdNetwork* GetAdNetwork();
    IMediaShare* GetMediaShare();
    RemoteGameDesignParamsHolder* GetGameDesignParams() { return gdParams_.get(); }
    IPersistentStorage& GetPersistentStorage();
    IPlatformFactory& GetPlatformFactory();
    IGameSettings* GetGameSettings();
    II18NSupport* GetI18NSupport();
    IGameMetrics* GetGameMetrics();
    INotifications* GetNotifications();
    IPermissions* GetPermissions();
    IHardware* GetHardware();
    CampaignReceiver* GetCampaignReceiver() { return campaignReceiver_.get(); }
    const std::string& GetTrafficSource() const { return trafficSource_; }
    void SetTrafficSource(std::string source) { trafficSource_ = std::move(source); }
    const std::string& getDynamicLinkURL() const { return dynamicLinkURL_; }
    void SetNotifications();
    static BoxedValue GetMetadata(const std::string& key);
    bool GetAnalyticsEnabledState() const;
    // Asset bundles are not used: there are never download errors.
    std::map<std::string, std::string> GetDownloadingBundlesErrors() const { return {}; }
    void ShareText(const Action& postShare, const std::string& subject, const std::string& message);

    // Network calls that nothing in the game makes. Each request gives up after a time-out.
    // Calls `callback` with whether a GET of the probe address finished without error.
    void CheckInternetConnection(std::function<void(bool)> callback);
    // Uploads the attribution file when the player came from a search-ads campaign.
    void SendSearchAdsJsonToSheetAsync();
    // POSTs the JSON text and logs the answer's code or the error.
    static engine::Routine PostJson(std::string url, std::string bodyJsonString);
    // The deployment's addresses for the calls above; the upload's access token is never logged.
    // Without an endpoint and token nothing is uploaded.
    void SetInternetProbeURL(std::string url) { internetProbeURL_ = std::move(url); }
    void SetSearchAdsUpload(std::string endpoint, std::string token) {
        searchAdsEndpoint_ = std::move(endpoint);
        searchAdsToken_ = std::move(token);
    }

    // Handlers.
    void SetRestartGame(Action act) { restartGame_ = std::move(act); }
    void SetPauseGame(Action act) { pauseGame_ = std::move(act); }
    void SetResumeGame(Action act) { resumeGame_ = std::move(act); }
    void PauseGame();
    void ResumeGame();

    // The single pending back-key action, kept by the scene object.
    void SetBackKeyAction(Action act);
    Action GetBackKeyAction() const;
    Action SwapBackKeyAction(Action act);
    void ResetBackKeyAction();

    // Scene loading.
    static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& name);
    // Scenes are built in, never downloaded: the package name is not needed to find one.
    static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& name,
                                                                  const std::string& packageName);
    static void LoadScene(const std::string& name);
    static void ReloadActiveScene();
    static std::string GetActiveSceneName();

    // Signed resources.
    static bool CheckResourceHash(const std::optional<std::vector<uint8_t>>& data,
                                  const std::optional<std::vector<uint8_t>>& data_i);
    // The settings resource's top-level object, members in file order; none when its check
    // fails (the game is then quitting): a wrong signature, or a resource that is not an object
    // with a "store" and an "adnetwork" object.
    std::optional<nlohmann::ordered_json> ReadSettings();
    int GetAbVersion();
    bool IsAbFeatureActive(int version) { return GetAbVersion() >= version; }

    // Remote configuration. The service the fetch goes to; set before start-up reaches its
    // fetch (tests), otherwise the desktop's file in the data folder.
    void SetRemoteConfigSdk(std::unique_ptr<platform::IRemoteConfigSdk> sdk);
    platform::IRemoteConfigSdk* remoteConfigSdk() { return remoteConfig_.get(); }
    RemoteConfigData* remoteConfigData();
    // The fetch's end, on the main thread: its outcome logged and, when it brought values, the
    // values activated and routed to their owners; the done flag is set last.
    void FetchComplete(platform::FetchTaskStatus status);
    // Dispatches every member of the remote "params" object, in file order; a member that fails
    // is logged and the next one still runs.
    void ProcessRemoteValues(const std::vector<platform::JsonMember>& params);
    // The router: hands a value to the service its first segment names.
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    void ProcessJSONValues();
    void ProcessExperiments(const std::string& json);
    void AssignRemoteConfig(const std::vector<CampaingVariable>& kept);
    void OnUpdateFromRemoteConfig();
    void RegisterLocalOverride(const std::string& key, BoxedValue value);
    void CommitLocalOverrides() { OnUpdateFromRemoteConfig(); }
    // The local overrides registered so far, by key.
    const std::map<std::string, BoxedValue>& localOverrides() const { return localOverrides_; }
    void CheckBuildNumber();
    void OpenStoreForUpdate();
    int32_t minBuildNumber() const { return minBuildNumber_; }
    const std::optional<std::string>& androidStoreURL() const { return androidStoreURL_; }
    // Logs a dynamic link that arrived, without its tokens or control characters.
    void OnDynamicLinkReceived(const std::string& link);

    void OnLongTick();

    // --- Application lifecycle, restart and reset (ServicesLifecycle.cpp) ---
    // The largest backward step of the clock across a pause that is tolerated, in seconds.
    static constexpr double MAX_SECS_TOLERANCE = -2.0;
    static constexpr const char* FORCE_RESET_PARAM = "cls_Services_forceReset";
    using CloudConflictHandler =
        std::function<void(const SaveMetadata& local, const SaveMetadata& remote)>;

    void OnMaybeClosing();
    void ApplicationPause();
    void ApplicationResume();
    void RestartGame();
    void ResetAll();
    void ResetGameDesignParam(const std::string& name);
    void ReloadGameState(bool ignoreStorage);
    void ResetGameState();
    bool RestartingCloudSave();
    void LoadGameStateFromCloud(int64_t playTime, const std::string& data);
    void CloudConflictResolveRemote();
    void CloudConflictResolveLocal();
    void CloudConflictResolveDisable();
    void CloudGameStateNotFound();
    void GameServicesAccountChange();
    void FacebookAccountChange();
    // The game's save-conflict handler. A conflict that came during start-up, before the handler
    // was installed, is handed to it now.
    void SetResolveCloudConflict(CloudConflictHandler handler);
    // State that lives outside the services and the scene (records whose owners survive scene
    // loads) registers how it starts afresh; ResetAll runs every registered reset in order.
    // Registering a name again replaces its reset.
    void RegisterReset(const std::string& name, Action reset);
    void UnregisterReset(const std::string& name);
    PersistentStorageGameServices* GetCloudStorage() { return storage_.get(); }
    // UTC, so that a change of time zone or of summer time is not taken for a clock change.
    TimeKeeper::TimePoint pauseTime() const { return pauseTime_; }

    // When each start-up step began (for the trace and the tests).
    struct StepRecord {
        int step;
        int64_t frame;
        float time;
    };
    const std::vector<StepRecord>& startupTimeline() const { return timeline_; }

    ~Services() override;

private:
    Services();

    engine::Routine InitAsync(IPlatformServices* platformObject);
    engine::Routine InstantiateSystems(IPlatformServices* platformObject);
    // Asset bundles are not used: ends at once.
    engine::Routine LoadBundles();
    engine::Routine SendSearchAdsJsonToSheet(engine::Component* host);
    void LoadSoundBank();
    void WireSystems();
    void InstallDefaultHandlers();
    void SetupDynamicLinks();
    void SetupRemoteConfig();
    // Main thread: takes the fetch's end once it has come (or gives up after a while).
    void PollRemoteConfig();
    void DispatchFetchedValues();
    void FinishRemoteConfig();
    bool ComeFromSearchAds();
    void HandleLog(std::string_view message, std::string_view stackTrace, engine::LogType type);
    void MarkStep(int step);
    void WireMessageTargets();
    void CheckResetAll();
    // The settings' section `name` when it is an object.
    static const nlohmann::ordered_json*
    Section(const std::optional<nlohmann::ordered_json>& settings, const char* name);

    IPlatformServices* platformServices_ = nullptr;
    std::unique_ptr<IPlatformFactory> platformFactory_;
    std::unique_ptr<IGameServicesInternal> gameServices_;
    std::unique_ptr<PersistentStorageGameServices> storage_;
    std::unique_ptr<IFacebookInternal> facebook_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<GameMetrics> gameMetrics_;
    std::unique_ptr<Analytics> analytics_;
    std::vector<std::unique_ptr<IAnalyticsDriver>> analyticsDrivers_;
    std::unique_ptr<IMediaShare> mediaShare_;
    std::unique_ptr<RemoteGameDesignParamsHolder> gdParams_;
    std::unique_ptr<GameSettings> gameSettings_;
    std::unique_ptr<I18NSupport> i18nSupport_;
    std::unique_ptr<IHardware> hardware_;
    std::unique_ptr<INotifications> notifications_;
    std::unique_ptr<IPermissions> permissions_;
    std::unique_ptr<AdNetwork> adNetwork_;
    std::unique_ptr<CampaignReceiver> campaignReceiver_;

    Action restartGame_, pauseGame_, resumeGame_;
    CloudConflictHandler resolveCloudConflict_;
    bool conflictAwaitsHandler_ = false;
    std::vector<std::pair<std::string, Action>> resets_;
    TimeKeeper::TimePoint pauseTime_{}; // the earliest instant until the first focus loss

    bool soundBankLoaded_ = false;
    bool initDoneInstantiate_ = false;
    bool l10nReady_ = false;
    bool initDoneLoadResources_ = false;
    bool allInitReady_ = false;
    // Set by the remote fetch's completion, which may run on another thread.
    std::atomic<bool> fetchedRemoteConfigCompleted_{false};

    float currentTimeScale_ = 1;
    std::string trafficSource_;
    std::string dynamicLinkURL_ = "Default";
    std::string iOSAttributionPath_;
    std::string internetProbeURL_ = "https://www.example.com/";
    std::string searchAdsEndpoint_;
    std::string searchAdsToken_;
    engine::HandlerId logHandler_ = 0;
    std::vector<StepRecord> timeline_;

    struct RemoteFetch;
    std::unique_ptr<platform::IRemoteConfigSdk> remoteConfig_;
    std::shared_ptr<RemoteFetch> remoteFetch_;
    double remoteFetchDeadline_ = 0;
    int32_t minBuildNumber_ = 0;
    std::optional<std::string> androidStoreURL_;
    std::map<std::string, BoxedValue> localOverrides_;
};

} // namespace MarrowgateUtils
