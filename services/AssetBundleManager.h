#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/Component.h"
#include "services/AssetBundleLoadOperation.h"
#include "services/AssetBundleManagerStorage.h"
#include "services/LoadedAssetBundle.h"

namespace AssetBundles {

enum class LogMode { All = 0, JustErrors = 1 };
enum class LogType { Info = 0, Warning = 1, Error = 2 };

// Downloads bundles from the bundle server into the cache folder and loads them with their
// dependencies and variants. The state is class-wide; the scene object "AssetBundleManager",
// made by Initialize, steps the operations and hosts the downloads, and the state goes with it.
// Bundles are data only: nothing in one is ever run.
class AssetBundleManager final : public engine::Component {
public:
    static constexpr int32_t MAX_DOWNLOAD_RETRIES = 10;
    static constexpr float timeBetweenRetries = 5.0f;
    static constexpr const char* STORAGE_FILE = "AssetsBundlesStorage.xml";
    // Under the persistent data folder, beside the bookkeeping file.
    static constexpr const char* CACHE_FOLDER = "AssetBundles";

    // Answers the base address for a bundle, or none to leave it to the next handler.
    using UrlOverride = std::function<std::optional<std::string>(const std::string& bundleName)>;

    // The manifest is named after the platform; none where the platform has no bundle set.
    static std::shared_ptr<AssetBundleLoadManifestOperation> Initialize();
    static std::shared_ptr<AssetBundleLoadManifestOperation>
    Initialize(const std::string& manifestAssetBundleName);

    static void LoadAssetBundle(const std::string& assetBundleName, bool isLoadingManifest = false);
    static std::shared_ptr<AssetBundleLoadAssetOperation>
    LoadAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                   const std::string& type);
    static std::shared_ptr<AssetBundleLoadOperation>
    LoadLevelAsync(const std::string& assetBundleName, const std::string& levelName,
                   bool isAdditive);
    static void UnloadAssetBundle(const std::string& assetBundleName);

    // None until the bundle and all its dependencies are loaded; `error` names a failure.
    static LoadedAssetBundle* GetLoadedAssetBundle(const std::string& assetBundleName,
                                                   std::string& error);
    static bool IsAssetBundleDownloaded(const std::string& assetBundleName);
    static bool AnyDownloadError();
    static const std::map<std::string, std::string>& GetDownloadingErrors();
    static std::vector<std::string> GetDownloadingBundleNames();
    static float GetDownloadProgress();
    static float GetDownloadSpeed();

    static void UpdateRemoteBundleFileSize(const std::string& bundle, int64_t size);
    static void UpdateDownloadedBundleFileSize(const std::string& bundle, int64_t size);
    static int64_t GetAllBundlesSize();
    static int64_t GetAllDownloadedBundlesSize();

    static void SetSourceAssetBundleDirectory(const std::string& relativePath);
    static void SetSourceAssetBundleURL(const std::string& absolutePath);
    static void SetDevelopmentAssetBundleServer();

    static LogMode logMode();
    static void SetLogMode(LogMode mode);
    static AssetBundleManagerStorage* storage();
    static const std::string& BaseDownloadingURL();
    static void SetBaseDownloadingURL(std::string url);
    static const std::vector<std::string>& ActiveVariants();
    static void SetActiveVariants(std::vector<std::string> variants);
    static const engine::AssetBundleManifest* AssetBundleManifestObject();
    static void SetAssetBundleManifestObject(std::optional<engine::AssetBundleManifest> manifest);
    static std::string CacheDirectory();
    static std::string AssetsBundlesStorageFilePath();
    static std::vector<UrlOverride>& overrideBaseDownloadingURL();

    // "OSX", "Windows", "iOS", "Android", "WebGL"; empty elsewhere.
    static std::string GetPlatformName();
    static void Log(LogType type, const std::string& text);

    // How long a request may wait for the server; TIME_OUT unless a test shortens it.
    static long RequestTimeoutMs();
    static void SetRequestTimeoutMs(long ms);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static bool LoadAssetBundleInternal(const std::string& assetBundleName, bool isManifest);
    static void LoadDependencies(const std::string& assetBundleName);
    static std::string RemapVariantName(const std::string& assetBundleName);
    static std::string GetAssetBundleBaseDownloadingURL(const std::string& bundleName);
    static void UnloadAssetBundleInternal(const std::string& assetBundleName);
    static void UnloadDependencies(const std::string& assetBundleName);
    static void AddToInProgressOperations(std::shared_ptr<AssetBundleLoadOperation> op);
    static void RefreshMainOperation();
    static void QueueDownload(std::shared_ptr<AssetBundleDownloadOperation> op);
    static void Refuse(const std::string& assetBundleName, const std::string& message);
    void ProcessFinishedOperation(const std::shared_ptr<AssetBundleLoadOperation>& op);

    // Each bundle has its own retries, so one bad bundle cannot use up another's.
    std::map<std::string, int32_t> retriesCount;
};

} // namespace AssetBundles
