/*
 * Fetches asset bundles over https into a cache folder and hands out the loaded ones by name,
 * together with the bundles they depend on. A request for an asset or level maps the name to a
 * variant, queues a download where one is needed, and puts an operation that waits for the bundle
 * behind it. The scene object's Update steps that list and files a finished download as loaded, to
 * be retried, or failed. The static calls share one State object, which is reset when the scene
 * object is destroyed. Initialize must come first, and the manifest has to be set before other
 * bundles can be requested.
 */
#include "services/AssetBundleManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "services/Log.h"
#include "services/ProjectConfig.h"

namespace AssetBundles {

namespace {

// OnDestroy replaces this struct whole, so a new field goes back to its default there unless it is
// carried over by hand, as requestTimeoutMs is.
struct State {
    LogMode logMode = LogMode::All;
    std::string baseDownloadingURL;
    std::vector<std::string> activeVariants;
    std::optional<engine::AssetBundleManifest> manifest;
    std::map<std::string, std::shared_ptr<LoadedAssetBundle>> loadedAssetBundles;
    // An entry here outranks a loaded bundle: GetLoadedAssetBundle looks for an error first and
    // then returns null.
    std::map<std::string, std::string> downloadingErrors;
    // A name stays here from its first queued download, through the retries, until it succeeds or
    // fails for good; that keeps a second request from starting a parallel download to the same
    // file.
    std::vector<std::string> downloadingBundles;
    std::vector<std::shared_ptr<AssetBundleLoadOperation>> inProgressOperations;
    // Holds names already mapped to their variants, so waiting and unloading use the same keys as
    // loading did.
    std::map<std::string, std::vector<std::string>> dependencies;
    // Seconds left; while this is positive, Update steps no operation at all.
    float timeToWaitTillNextRetry = 0;
    std::unique_ptr<AssetBundleManagerStorage> storage;
    std::vector<AssetBundleManager::UrlOverride> overrideBaseDownloadingURL;
    std::map<std::string, int64_t> bundleFiles;
    std::map<std::string, int64_t> downloadedBundleFiles;
    long requestTimeoutMs = AssetBundleHttpWebOperation::TIME_OUT;
    AssetBundleManager* instance = nullptr;
};

// A function-local static is built on first use, so calls made before Initialize, such as setting
// the base address, already find a state to write to.
State& S() {
    static State state;
    return state;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A name becomes a file in the cache folder, so it may neither leave it nor name the folder.
bool IsSafeBundleName(const std::string& name) {
    // The leading dot and the ".." are refused anywhere they apply, even where harmless: "ui.hd"
    // passes, while ".ui" and "a..b" do not.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The length is compared first because std::equal reads as many characters of the text as the
// prefix has. The lambda takes unsigned char since std::tolower is undefined for negative values.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(),
                                                      [](unsigned char a, unsigned char b) {
                                                          return std::tolower(a) == std::tolower(b);
                                                      });
}

// A negative size counts as nothing: sizes of 100 and -1 add up to 100.
int64_t Sum(const std::map<std::string, int64_t>& sizes) {
    int64_t total = 0;
    for (const auto& [name, size] : sizes) total += std::max<int64_t>(size, 0);
    return total;
}

} // namespace

// With JustErrors, warnings are dropped along with the information lines.
void AssetBundleManager::Log(LogType type, const std::string& text) {
    if (type == LogType::Error || S().logMode == LogMode::All)
        MarrowgateUtils::Log::e("{0}", "[AssetBundleManager] " + text);
}

// The result serves twice: as the manifest's bundle name in Initialize and as the folder that
// SetSourceAssetBundleURL appends to the server address.
std::string AssetBundleManager::GetPlatformName() {
    switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
        return "Android";
    case engine::RuntimePlatform::IPhonePlayer:
        return "iOS";
    case engine::RuntimePlatform::WindowsEditor:
        return "Windows";
    default:
        return "";
    }
}

std::shared_ptr<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize() {
    const std::string platform = GetPlatformName();
    if (platform.empty()) {
        Log(LogType::Error, "Initialize: this platform has no bundle set");
        return nullptr;
    }
    return Initialize(platform);
}

// The scene object and the bookkeeping are made before LoadAssetBundle is called, because
// LoadAssetBundleInternal turns a request away without them. A repeated call reuses both and adds
// another manifest operation to the list.
std::shared_ptr<AssetBundleLoadManifestOperation>
AssetBundleManager::Initialize(const std::string& manifestAssetBundleName) {
    Log(LogType::Info, "Initialize: " + manifestAssetBundleName);
    State& s = S();
    if (s.instance == nullptr) {
        engine::GameObject* go = engine::GameObject::Create("AssetBundleManager");
        // The object has to outlive scene changes: OnDestroy would otherwise drop the loaded
        // bundles and the downloads with it.
        engine::DontDestroyOnLoad(go);
        s.instance = go->AddComponent<AssetBundleManager>();
    }
    // This overload reports through ec instead of throwing; a failure is logged and the start goes
    // on.
    std::error_code ec;
    std::filesystem::create_directories(CacheDirectory(), ec);
    if (ec)
        Log(LogType::Error, "Can not make the folder " + CacheDirectory() + ": " + ec.message());
    // Downloads under way hold the bookkeeping: a second start keeps it.
    if (!s.storage)
        s.storage = std::make_unique<AssetBundleManagerStorage>(AssetsBundlesStorageFilePath());
    // Queued ahead of the manifest operation, so that Update, which goes through the list in
    // order, steps a new download before the operation that waits for it.
    LoadAssetBundle(manifestAssetBundleName, true);
    auto op = std::make_shared<AssetBundleLoadManifestOperation>(
        manifestAssetBundleName, "AssetBundleManifest", "AssetBundleManifest");
    AddToInProgressOperations(op);
    return op;
}

// Takes the name as it is, without choosing a variant; LoadAssetAsync and LoadLevelAsync do that
// beforehand. Bundles other than the manifest need the manifest to be set, as their dependencies
// are read from it.
void AssetBundleManager::LoadAssetBundle(const std::string& assetBundleName,
                                         bool isLoadingManifest) {
    Log(LogType::Info, std::string("Loading Asset Bundle ") +
                           (isLoadingManifest ? "Manifest: " : ": ") + assetBundleName);
    if (!isLoadingManifest && !S().manifest) {
        Log(LogType::Error,
            "Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()");
        return;
    }
    // True also covers a refused request, so dependencies are fetched only when this call queued a
    // new download.
    const bool alreadyProcessed = LoadAssetBundleInternal(assetBundleName, isLoadingManifest);
    if (!alreadyProcessed && !isLoadingManifest) LoadDependencies(assetBundleName);
}

// Recording the message under the bundle's name lets GetLoadedAssetBundle pass it on to whoever
// asks for the bundle later; a log line alone would leave them waiting.
void AssetBundleManager::Refuse(const std::string& assetBundleName, const std::string& message) {
    Log(LogType::Error, message);
    S().downloadingErrors[assetBundleName] = message;
}

// Returns false only when it queued a new download. True means there was nothing to queue: the
// bundle is loaded, is already downloading, or was turned away. A bundle that is loaded gains a
// reference instead.
bool AssetBundleManager::LoadAssetBundleInternal(const std::string& assetBundleName,
                                                 bool isManifest) {
    State& s = S();
    if (const auto it = s.loadedAssetBundles.find(assetBundleName);
        it != s.loadedAssetBundles.end()) {
        ++it->second->m_ReferencedCount;
        return true;
    }
    if (Contains(s.downloadingBundles, assetBundleName)) return true;
    // Must come before QueueDownload, which dereferences the instance. This case is only logged,
    // with no error stored for the bundle.
    if (s.instance == nullptr || !s.storage) {
        Log(LogType::Error, "LoadAssetBundleInternal " + assetBundleName + ": not initialised");
        return true;
    }
    // Checked before the name is joined to the cache folder's path below.
    if (!IsSafeBundleName(assetBundleName)) {
        Refuse(assetBundleName, "Refused the bundle name " + assetBundleName);
        return true;
    }
    std::string url = GetAssetBundleBaseDownloadingURL(assetBundleName);
    // Tested ahead of the https check so that the stored message gives the specific reason.
    if (StartsWithNoCase(url, "odr://") || StartsWithNoCase(url, "res://")) {
        Refuse(assetBundleName, "Can not load " + assetBundleName +
                                    ": on-demand resources and asset catalogues are not "
                                    "supported on this platform");
        return true;
    }
    // The base may come with or without its final slash: "base/iOS" and "base/iOS/" both give
    // "base/iOS/ui" for the bundle "ui".
    if (!url.ends_with('/')) url += '/';
    url += assetBundleName;
    // Tested on the finished address, so a base supplied by an override handler is held to the
    // same rule as the default one.
    if (!engine::IsSecureAddress(url)) {
        Refuse(assetBundleName,
               "Can not load " + assetBundleName + ": " + url + " is not an https address");
        return true;
    }
    QueueDownload(std::make_shared<AssetBundleHttpWebOperation>(
        assetBundleName, url, CacheDirectory() + assetBundleName,
        MarrowgateUtils::ProjectConfig::APP_VERSION, !isManifest));
    Log(LogType::Info, "LoadAssetBundleInternal " + assetBundleName);
    s.downloadingBundles.push_back(assetBundleName);
    return false;
}

// The operation joins the list first, so RefreshMainOperation has settled its isMainOperation flag
// by the time Start runs.
void AssetBundleManager::QueueDownload(std::shared_ptr<AssetBundleDownloadOperation> op) {
    AddToInProgressOperations(op);
    op->Start(*S().instance);
}

// Loads just the names the manifest lists for this bundle. LoadAssetBundleInternal does not look
// up further dependencies, so there is no recursion here.
void AssetBundleManager::LoadDependencies(const std::string& assetBundleName) {
    State& s = S();
    if (!s.manifest) {
        Log(LogType::Error,
            "Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()");
        return;
    }
    std::vector<std::string> deps = s.manifest->GetAllDependencies(assetBundleName);
    if (deps.empty()) return;
    // Mapped before being stored: a later change of the active variants then can not make
    // UnloadDependencies look for other names than were loaded.
    for (std::string& dep : deps) dep = RemapVariantName(dep);
    s.dependencies[assetBundleName] = deps;
    for (const std::string& dep : deps) LoadAssetBundleInternal(dep, false);
}

// Picks, among the bundles with the same base name, the one whose variant stands earliest in
// activeVariants. With "sd", "hd" active and candidates "ui.hd", "ui.sd", the first scores 1 and
// the second 0, so "ui.sd" is returned. Asking for "ui.hd" gives the same answer, since whatever
// follows the first dot is cut off before comparing. Without a manifest or a matching candidate
// the name comes back unchanged.
std::string AssetBundleManager::RemapVariantName(const std::string& assetBundleName) {
    const State& s = S();
    if (!s.manifest) return assetBundleName;
    const std::vector<std::string> candidates = s.manifest->GetAllAssetBundlesWithVariant();
    const std::string base = assetBundleName.substr(0, assetBundleName.find('.'));
    // One below the starting bestFit: an inactive variant still beats having no choice, yet loses
    // to an active one at any position.
    constexpr size_t INACTIVE = SIZE_MAX - 1;
    size_t bestFit = SIZE_MAX;
    const std::string* chosen = nullptr;
    for (const std::string& candidate : candidates) {
        const size_t dot = candidate.find('.');
        if (candidate.substr(0, dot) != base) continue;
        const std::string variant = candidate.substr(dot + 1);
        const auto at = std::find(s.activeVariants.begin(), s.activeVariants.end(), variant);
        const size_t fit = at != s.activeVariants.end()
                               ? static_cast<size_t>(at - s.activeVariants.begin())
                               : INACTIVE;
        // The strict comparison keeps the earlier candidate on a tie, so of several inactive
        // variants the first listed is used.
        if (fit < bestFit) {
            bestFit = fit;
            chosen = &candidate;
        }
    }
    if (chosen == nullptr) return assetBundleName;
    if (bestFit == INACTIVE)
        Log(LogType::Warning,
            "Ambigious asset bundle variant chosen because there was no matching active "
            "variant: " +
                *chosen);
    return *chosen;
}

// Handlers are asked in list order and the first to return a value wins, even if that value is an
// empty string; the default base is used only when none answers.
std::string AssetBundleManager::GetAssetBundleBaseDownloadingURL(const std::string& bundleName) {
    for (const UrlOverride& handler : S().overrideBaseDownloadingURL) {
        if (std::optional<std::string> url = handler(bundleName)) return *url;
    }
    return S().baseDownloadingURL;
}

void AssetBundleManager::AddToInProgressOperations(std::shared_ptr<AssetBundleLoadOperation> op) {
    S().inProgressOperations.push_back(std::move(op));
    RefreshMainOperation();
}

// Has to run after each change to the list. For a list of asset load, download A, download B, the
// flags become false, true, false.
void AssetBundleManager::RefreshMainOperation() {
    // The first download leads, not the first operation: a load that waits at the front for a
    // bundle whose retry was queued behind it would otherwise keep that retry from ever starting.
    bool found = false;
    for (const auto& op : S().inProgressOperations) {
        const bool isDownload = dynamic_cast<AssetBundleDownloadOperation*>(op.get()) != nullptr;
        op->isMainOperation = isDownload && !found;
        found = found || isDownload;
    }
}

std::shared_ptr<AssetBundleLoadAssetOperation>
AssetBundleManager::LoadAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                                   const std::string& type) {
    Log(LogType::Info, "Loading " + assetName + " from " + assetBundleName + " bundle");
    // The mapped name goes to both the load and the operation, so the operation looks for the
    // bundle under the key it is stored with. An operation is returned even if the load was
    // refused.
    const std::string name = RemapVariantName(assetBundleName);
    LoadAssetBundle(name);
    auto op = std::make_shared<AssetBundleLoadAssetOperationFull>(name, assetName, type);
    AddToInProgressOperations(op);
    return op;
}

std::shared_ptr<AssetBundleLoadOperation>
AssetBundleManager::LoadLevelAsync(const std::string& assetBundleName, const std::string& levelName,
                                   bool isAdditive) {
    Log(LogType::Info, "Loading " + levelName + " from " + assetBundleName + " bundle");
    const std::string name = RemapVariantName(assetBundleName);
    LoadAssetBundle(name);
    auto op = std::make_shared<AssetBundleLoadLevelOperation>(name, levelName, isAdditive);
    AddToInProgressOperations(op);
    return op;
}

// The name is mapped again with the variants active now, so they should be the same as when the
// bundle was loaded for the call to reach it.
void AssetBundleManager::UnloadAssetBundle(const std::string& assetBundleName) {
    const std::string name = RemapVariantName(assetBundleName);
    UnloadAssetBundleInternal(name);
    UnloadDependencies(name);
}

void AssetBundleManager::UnloadAssetBundleInternal(const std::string& assetBundleName) {
    State& s = S();
    const auto it = s.loadedAssetBundles.find(assetBundleName);
    if (it == s.loadedAssetBundles.end()) return;
    // A count of 2 drops to 1 and the bundle stays; a count of 1 drops to 0 and the bundle is
    // unloaded.
    if (--it->second->m_ReferencedCount > 0) return;
    // Called before the erase, which gives up the map's share in the object and invalidates the
    // iterator.
    it->second->OnUnload();
    s.loadedAssetBundles.erase(it);
    Log(LogType::Info, assetBundleName + " has been unloaded successfully");
}

void AssetBundleManager::UnloadDependencies(const std::string& assetBundleName) {
    State& s = S();
    const auto it = s.dependencies.find(assetBundleName);
    if (it == s.dependencies.end()) return;
    // Moved out first, because erasing the entry destroys the list that the loop still needs.
    const std::vector<std::string> deps = std::move(it->second);
    s.dependencies.erase(it);
    for (const std::string& dep : deps) UnloadAssetBundleInternal(dep);
}

// Null with `error` untouched means not ready yet; null with `error` filled means the bundle or a
// dependency failed. Callers should pass in an empty string to tell the two apart. The map keeps
// ownership of the result, so the pointer should not be kept across an unload.
LoadedAssetBundle* AssetBundleManager::GetLoadedAssetBundle(const std::string& assetBundleName,
                                                            std::string& error) {
    const State& s = S();
    if (const auto e = s.downloadingErrors.find(assetBundleName); e != s.downloadingErrors.end()) {
        error = e->second;
        return nullptr;
    }
    const auto it = s.loadedAssetBundles.find(assetBundleName);
    if (it == s.loadedAssetBundles.end()) return nullptr;
    const auto deps = s.dependencies.find(assetBundleName);
    // LoadDependencies stores no entry for an empty list, so a missing entry means there is
    // nothing further to wait for.
    if (deps == s.dependencies.end()) return it->second.get();
    for (const std::string& dep : deps->second) {
        if (const auto e = s.downloadingErrors.find(dep); e != s.downloadingErrors.end()) {
            error = e->second;
            return nullptr;
        }
        if (!s.loadedAssetBundles.contains(dep)) return nullptr;
    }
    return it->second.get();
}

// Looks at this one name only: dependencies and stored errors are not considered, and no variant
// is chosen.
bool AssetBundleManager::IsAssetBundleDownloaded(const std::string& assetBundleName) {
    return S().loadedAssetBundles.contains(assetBundleName);
}

bool AssetBundleManager::AnyDownloadError() { return !S().downloadingErrors.empty(); }

const std::map<std::string, std::string>& AssetBundleManager::GetDownloadingErrors() {
    return S().downloadingErrors;
}

std::vector<std::string> AssetBundleManager::GetDownloadingBundleNames() {
    return S().downloadingBundles;
}

// The total covers only bundles whose size has been reported, so the value can fall: 50 of 100 is
// 0.5, and once another bundle reports 100 it is 50 of 200, or 0.25. With no sizes known it
// returns 0, which also avoids dividing by zero.
float AssetBundleManager::GetDownloadProgress() {
    const int64_t total = GetAllBundlesSize();
    if (total < 1) return 0;
    return static_cast<float>(static_cast<double>(GetAllDownloadedBundlesSize()) /
                              static_cast<double>(total));
}

// Adds up the KB/s of the downloads in the list that are not done.
float AssetBundleManager::GetDownloadSpeed() {
    float speed = 0;
    for (const auto& op : S().inProgressOperations) {
        if (const auto* download = dynamic_cast<AssetBundleDownloadOperation*>(op.get());
            download != nullptr && !download->done)
            speed += download->downloadSpeed;
    }
    return speed;
}

// Stored by name, so a repeated report for a bundle, as after a retry, replaces the old size
// instead of adding to the total.
void AssetBundleManager::UpdateRemoteBundleFileSize(const std::string& bundle, int64_t size) {
    S().bundleFiles[bundle] = size;
}
void AssetBundleManager::UpdateDownloadedBundleFileSize(const std::string& bundle, int64_t size) {
    S().downloadedBundleFiles[bundle] = size;
}
int64_t AssetBundleManager::GetAllBundlesSize() { return Sum(S().bundleFiles); }
int64_t AssetBundleManager::GetAllDownloadedBundlesSize() { return Sum(S().downloadedBundleFiles); }

void AssetBundleManager::SetSourceAssetBundleDirectory(const std::string& relativePath) {
    // Local files are not an https address, so bundles from here are refused when loaded.
    S().baseDownloadingURL = "file://" + engine::Application::streamingAssetsPath() + relativePath;
}

// On Android "base" becomes "base/Android/", so the platform must already be told apart in the
// server's folders.
void AssetBundleManager::SetSourceAssetBundleURL(const std::string& absolutePath) {
    std::string url = absolutePath;
    if (!url.ends_with('/')) url += '/';
    S().baseDownloadingURL = url + GetPlatformName() + "/";
}

void AssetBundleManager::SetDevelopmentAssetBundleServer() {
    // A missing resource becomes an empty string and ends up in the same error branch as a blank
    // one, which leaves the current base address unchanged.
    std::string url = engine::Resources::LoadText("AssetBundleServerURL").value_or("");
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    url.erase(url.begin(), std::find_if_not(url.begin(), url.end(), space));
    // The base() of the reverse iterator points just past the last non-space character, so only
    // the trailing space is erased. Text made up of spaces is already empty after the line above.
    url.erase(std::find_if_not(url.rbegin(), url.rend(), space).base(), url.end());
    if (url.empty()) {
        Log(LogType::Error, "Development Server URL could not be found.");
        return;
    }
    SetSourceAssetBundleURL(url);
}

LogMode AssetBundleManager::logMode() { return S().logMode; }
void AssetBundleManager::SetLogMode(LogMode mode) { S().logMode = mode; }
// Null until Initialize has run, and again after the scene object is destroyed.
AssetBundleManagerStorage* AssetBundleManager::storage() { return S().storage.get(); }
const std::string& AssetBundleManager::BaseDownloadingURL() { return S().baseDownloadingURL; }
void AssetBundleManager::SetBaseDownloadingURL(std::string url) {
    S().baseDownloadingURL = std::move(url);
}
const std::vector<std::string>& AssetBundleManager::ActiveVariants() { return S().activeVariants; }
void AssetBundleManager::SetActiveVariants(std::vector<std::string> variants) {
    S().activeVariants = std::move(variants);
}
// Points into the shared state, so it should be fetched again after the manifest is replaced or
// the state is reset.
const engine::AssetBundleManifest* AssetBundleManager::AssetBundleManifestObject() {
    return S().manifest ? &*S().manifest : nullptr;
}
// Passing none makes LoadAssetBundle turn away everything but a manifest until a new one is set.
void AssetBundleManager::SetAssetBundleManifestObject(
    std::optional<engine::AssetBundleManifest> manifest) {
    S().manifest = std::move(manifest);
}
std::string AssetBundleManager::CacheDirectory() {
    // A folder of its own: a bundle named like a save ("prefs.sqlite") can not replace it.
    return engine::Application::persistentDataPath() + "/" + CACHE_FOLDER + "/";
}
std::string AssetBundleManager::AssetsBundlesStorageFilePath() {
    return engine::Application::persistentDataPath() + "/" + STORAGE_FILE;
}
// Callers edit the list itself; the order of its handlers is their priority, and OnDestroy empties
// it.
std::vector<AssetBundleManager::UrlOverride>& AssetBundleManager::overrideBaseDownloadingURL() {
    return S().overrideBaseDownloadingURL;
}
long AssetBundleManager::RequestTimeoutMs() { return S().requestTimeoutMs; }
void AssetBundleManager::SetRequestTimeoutMs(long ms) { S().requestTimeoutMs = ms; }

void AssetBundleManager::Update() {
    State& s = S();
    // A wait holds up the whole list, not just the bundle that failed. Unscaled time lets it run
    // out even when game time is slowed or stopped. The frame in which it reaches zero goes on to
    // step the operations.
    if (s.timeToWaitTillNextRetry > 0) {
        s.timeToWaitTillNextRetry -= engine::Time::unscaledDeltaTime();
        if (s.timeToWaitTillNextRetry > 0) return;
    }
    // The index moves on only past an unfinished operation, as an erase slides the next one into
    // the same slot. The size is read on each pass because a retry appends to the list during the
    // loop.
    for (size_t i = 0; i < s.inProgressOperations.size();) {
        // A copy of the pointer keeps the operation alive after the erase, for
        // ProcessFinishedOperation to use.
        const std::shared_ptr<AssetBundleLoadOperation> op = s.inProgressOperations[i];
        if (op->Update()) {
            ++i;
            continue;
        }
        s.inProgressOperations.erase(s.inProgressOperations.begin() +
                                     static_cast<std::ptrdiff_t>(i));
        // The finished download is already gone from the list, so the next one in line takes the
        // lead before a retry is added at the back.
        RefreshMainOperation();
        ProcessFinishedOperation(op);
    }
}

// Only downloads need follow-up here; for other operations, leaving the list is all there is to
// do.
void AssetBundleManager::ProcessFinishedOperation(
    const std::shared_ptr<AssetBundleLoadOperation>& op) {
    Log(LogType::Info, "ProcessFinishedOperation " + op->ToString());
    const auto download = std::dynamic_pointer_cast<AssetBundleDownloadOperation>(op);
    if (!download) return;
    State& s = S();
    const std::string& name = download->assetBundleName;
    const auto stopDownloading = [&] { std::erase(s.downloadingBundles, name); };
    if (download->error.empty()) {
        Log(LogType::Info, "ProcessFinishedOperation success");
        s.loadedAssetBundles[name] = download->assetBundle;
        stopDownloading();
        return;
    }
    Log(LogType::Info, "ProcessFinishedOperation download.error = " + download->error);
    // The first failure creates the entry at zero. Ten failures each queue a retry, and the
    // eleventh finds the count at 10 and is stored as the final error.
    int32_t& retries = retriesCount[name];
    if (retries >= MAX_DOWNLOAD_RETRIES) {
        s.downloadingErrors[name] = engine::Format("Failed downloading bundle {0} from {1}: {2}",
                                                   name, download->GetSourceURL(), download->error);
        stopDownloading();
        return;
    }
    // A finished operation is not restarted; a fresh one takes its place. The name stays in
    // downloadingBundles meanwhile, so requests for the bundle do not queue another download.
    QueueDownload(download->Again());
    ++retries;
    Log(LogType::Warning, "Retrying assetbundle download for " + std::to_string(retries) +
                              " times. (" + download->GetSourceURL() + ")");
    s.timeToWaitTillNextRetry = timeBetweenRetries;
}

void AssetBundleManager::OnDestroy() {
    // The state belongs to this object: its operations and downloads end with it.
    State& s = S();
    // Another component of this type being destroyed must not wipe the state of the registered
    // one.
    if (s.instance != this) return;
    const long timeout = s.requestTimeoutMs;
    // This also clears the instance pointer, which would otherwise refer to a destroyed object and
    // keep Initialize from making a new one. The timeout is put back because it is a setting and
    // not part of the object's work.
    s = State();
    s.requestTimeoutMs = timeout;
}

} // namespace AssetBundles
