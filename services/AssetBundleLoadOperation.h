#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "engine/AssetBundle.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/WebRequest.h"
#include "services/LoadedAssetBundle.h"

namespace AssetBundles {

class AssetBundleManager;

// Something the manager steps every frame until it is done; a routine can await it.
class AssetBundleLoadOperation : public engine::CustomYieldInstruction,
                                 public engine::RoutineOwner {
public:
    bool keepWaiting() override { return !IsDone(); }
    // True while it needs further updates.
    virtual bool Update() = 0;
    virtual bool IsDone() = 0;
    virtual std::string ToString() const = 0;

    // The first download of the in-progress list; only it downloads.
    bool isMainOperation = false;
};

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
public:
    // None until done, and when the bundle has no such asset.
    virtual std::shared_ptr<const engine::BundleAsset> GetAsset() const = 0;
};

class AssetBundleLoadAssetOperationSimulation final : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAssetOperationSimulation(std::shared_ptr<const engine::BundleAsset> object,
                                            const std::string& type);
    bool Update() override { return false; }
    bool IsDone() override { return true; }
    std::string ToString() const override { return "AssetBundleLoadAssetOperationSimulation"; }
    std::shared_ptr<const engine::BundleAsset> GetAsset() const override {
        return m_SimulatedObject;
    }

private:
    std::shared_ptr<const engine::BundleAsset> m_SimulatedObject;
};

class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAssetOperationFull(std::string bundleName, std::string assetName,
                                      std::string type);
    bool Update() override;
    bool IsDone() override;
    std::string ToString() const override;
    std::shared_ptr<const engine::BundleAsset> GetAsset() const override { return m_Request; }
    const std::string& downloadingError() const { return m_DownloadingError; }

protected:
    std::string m_AssetBundleName;
    std::string m_AssetName;
    std::string m_DownloadingError;
    std::string m_Type;
    std::shared_ptr<const engine::BundleAsset> m_Request;
    bool requested_ = false;
    bool errorLogged_ = false;
};

class AssetBundleLoadManifestOperation final : public AssetBundleLoadAssetOperationFull {
public:
    AssetBundleLoadManifestOperation(std::string bundleName, std::string assetName,
                                     std::string type);
    bool Update() override;
};

class AssetBundleLoadLevelOperation final : public AssetBundleLoadOperation {
public:
    AssetBundleLoadLevelOperation(std::string bundleName, std::string levelName, bool isAdditive);
    bool Update() override;
    bool IsDone() override;
    std::string ToString() const override;
    const std::string& downloadingError() const { return m_DownloadingError; }

private:
    std::string m_AssetBundleName;
    std::string m_LevelName;
    bool m_IsAdditive;
    std::string m_DownloadingError;
    std::shared_ptr<engine::AsyncOperation> m_Request;
    bool errorLogged_ = false;
};

class AssetBundleDownloadOperation : public AssetBundleLoadOperation {
public:
    explicit AssetBundleDownloadOperation(std::string name) : assetBundleName(std::move(name)) {}
    bool Update() override;
    bool IsDone() override { return done; }
    std::string ToString() const override { return GetSourceURL(); }

    virtual std::string GetSourceURL() const = 0;
    virtual float GetDownloadProgress() const = 0;
    // Starts the download's routines, when it has any, on the manager.
    virtual void Start(AssetBundleManager& manager) = 0;
    // A fresh operation for the same bundle, source and file, for a retry.
    virtual std::shared_ptr<AssetBundleDownloadOperation> Again() const = 0;

    std::string assetBundleName;
    std::shared_ptr<LoadedAssetBundle> assetBundle;
    std::string error;
    int64_t fileSize = 0;
    float downloadSpeed = 0; // KB/s
    bool done = false;

protected:
    virtual bool downloadIsDone() = 0;
    virtual void FinishDownload() = 0;

private:
    struct DownloadSpeedData {
        float deltaBytes;
        float timestamp;
    };
    static constexpr float TIME = 2.0f;
    void UpdateDownloadSpeed();

    float lastFileSizeDownloaded = 0;
    std::deque<DownloadSpeedData> speedQueue;
};

// A resumable download over HTTP into the cache folder: the bookkeeping file tells what is
// already there, a short file is continued from where it stopped, and the finished file is
// checked against its manifest hash before it is loaded.
class AssetBundleHttpWebOperation final : public AssetBundleDownloadOperation {
public:
    static constexpr long TIME_OUT = 30000; // ms
    static constexpr size_t BUFFER_SIZE = 1024000;
    static constexpr const char* SIZE_KEY = "ASSET_BUNDLE_";
    static constexpr const char* VERSION_KEY = "ASSET_BUNDLE_VERSION_";

    // `checkHash`: every bundle but the manifest, which is the root of the hashes.
    AssetBundleHttpWebOperation(std::string name, std::string remoteFile, std::string localFile,
                                std::string appVersion, bool checkHash);
    void Start(AssetBundleManager& manager) override;
    std::shared_ptr<AssetBundleDownloadOperation> Again() const override;

    std::string GetSourceURL() const override { return remoteFile; }
    float GetDownloadProgress() const override {
        return remoteFileSize == 0 ? 0.0f : downloadProgress;
    }

protected:
    bool downloadIsDone() override;
    void FinishDownload() override {}

private:
    engine::Routine Run();
    engine::Routine Download();
    void LoadLocalFile();
    bool DeleteLocalFile();
    void Fail(const std::string& message);
    void Info(const std::string& message) const;
    void ReportDownloaded();

    std::string remoteFile;
    std::string localFile;
    int64_t remoteFileSize = -1;
    int64_t localFileSize = 0;
    bool hadError = false;
    std::string appVersion = "0";
    float downloadProgress = 0;
    bool checkHash_;
    std::unique_ptr<engine::WebRequest> request_;
};

// A whole bundle fetched into memory in one request and checked against its expected hash;
// nothing in the game makes one, the manager's downloads go through the resumable form.
class AssetBundleDownloadFromWebOperation final : public AssetBundleDownloadOperation {
public:
    // An empty `expectedHash` checks nothing (the manifest, the root of the hashes).
    AssetBundleDownloadFromWebOperation(std::string name, std::string url,
                                        std::string expectedHash);
    void Start(AssetBundleManager&) override {}
    std::shared_ptr<AssetBundleDownloadOperation> Again() const override;
    std::string GetSourceURL() const override { return m_Url; }
    float GetDownloadProgress() const override { return done ? 1.0f : 0.0f; }

protected:
    bool downloadIsDone() override { return !m_WWW || m_WWW->isDone(); }
    void FinishDownload() override;

private:
    std::string m_Url;
    std::string expectedHash_;
    std::unique_ptr<engine::WebRequest> m_WWW; // none for an address that is not https
};

} // namespace AssetBundles
