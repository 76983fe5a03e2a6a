/*
 * Polls asset, manifest and scene loads until their bundle is available, and fetches bundles over
 * the network with checks before they are used. Update returns true while an operation needs
 * another call and false once it can leave the list; a failure also ends it, leaving an error
 * text. Load operations ask AssetBundleManager for the bundle by name, then take an asset from it
 * or start a scene. The file-backed download runs as a coroutine that keeps its partial file,
 * known size and version between attempts, so a retry can resume. The other download holds the
 * whole body in memory and starts over each time.
 */
#include "services/AssetBundleLoadOperation.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <numeric>

#include "engine/Format.h"
#include "engine/Time.h"
#include "services/AssetBundleManager.h"
#include "services/Crypto.h"
#include "services/Log.h"

namespace AssetBundles {

namespace {
// A missing or unreadable file counts as 0 bytes, which makes the download start at the first
// byte.
int64_t FileLength(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}
} // namespace

// A type mismatch leaves `m_SimulatedObject` null, the same as when no object was given.
AssetBundleLoadAssetOperationSimulation::AssetBundleLoadAssetOperationSimulation(
    std::shared_ptr<const engine::BundleAsset> object, const std::string& type) {
    if (object && object->type == type) m_SimulatedObject = std::move(object);
}

AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull(std::string bundleName,
                                                                     std::string assetName,
                                                                     std::string type)
    : m_AssetBundleName(std::move(bundleName)), m_AssetName(std::move(assetName)),
      m_Type(std::move(type)) {}

bool AssetBundleLoadAssetOperationFull::Update() {
    if (requested_) return false;
    // A null bundle with an empty error means it is still on its way, so the operation stays in
    // the list. A null bundle with an error text ends it.
    LoadedAssetBundle* bundle =
        AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (bundle != nullptr) {
        m_Request = bundle->m_AssetBundle->LoadAsset(m_AssetName, m_Type);
        requested_ = true;
        return false;
    }
    // A failed bundle never loads: the operation leaves the list instead of waiting for ever.
    return m_DownloadingError.empty();
}

// A failure counts as done, so whoever waits on this operation is released. Since this can be
// asked repeatedly, `errorLogged_` keeps the error to one log entry.
bool AssetBundleLoadAssetOperationFull::IsDone() {
    if (!requested_ && !m_DownloadingError.empty()) {
        if (!errorLogged_) MarrowgateUtils::Log::e("{0}", m_DownloadingError);
        errorLogged_ = true;
        return true;
    }
    return requested_;
}

std::string AssetBundleLoadAssetOperationFull::ToString() const {
    return "Load " + m_AssetName + " from " + m_AssetBundleName;
}

AssetBundleLoadManifestOperation::AssetBundleLoadManifestOperation(std::string bundleName,
                                                                   std::string assetName,
                                                                   std::string type)
    : AssetBundleLoadAssetOperationFull(std::move(bundleName), std::move(assetName),
                                        std::move(type)) {}

// Lets the base class fetch the asset, then parses it and hands it to the manager. A manifest that
// is already set is kept and this one is ignored. File-backed downloads with `checkHash_` set look
// up their hashes in that shared manifest, so they fail until it is there.
bool AssetBundleLoadManifestOperation::Update() {
    const bool more = AssetBundleLoadAssetOperationFull::Update();
    if (!requested_ || AssetBundleManager::AssetBundleManifestObject() != nullptr) return more;
    std::optional<engine::AssetBundleManifest> manifest;
    // An asset that wasn't found and bytes that don't parse both leave `manifest` empty and end in
    // the same error.
    if (m_Request) manifest = engine::AssetBundleManifest::Parse(m_Request->bytes);
    if (!manifest) {
        m_DownloadingError = m_AssetBundleName + " holds no readable manifest";
        requested_ = false; // done with the error
        return false;
    }
    AssetBundleManager::SetAssetBundleManifestObject(std::move(manifest));
    return false;
}

AssetBundleLoadLevelOperation::AssetBundleLoadLevelOperation(std::string bundleName,
                                                             std::string levelName, bool isAdditive)
    : m_AssetBundleName(std::move(bundleName)), m_LevelName(std::move(levelName)),
      m_IsAdditive(isAdditive) {}

bool AssetBundleLoadLevelOperation::Update() {
    // Once the scene load has begun, another call must not start it again.
    if (m_Request) return false;
    LoadedAssetBundle* bundle =
        AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (bundle == nullptr) return m_DownloadingError.empty();
    // A bundle only names a scene; its builder must be one the game itself registered.
    const std::vector<std::string> scenes = bundle->m_AssetBundle->GetAllScenePaths();
    if (std::find(scenes.begin(), scenes.end(), m_LevelName) == scenes.end() ||
        !engine::SceneManager::IsRegistered(m_LevelName)) {
        m_DownloadingError = m_AssetBundleName + " has no scene " + m_LevelName;
    } else if (m_IsAdditive) {
        m_DownloadingError = "Additive scene loads are not supported: " + m_LevelName;
    } else {
        m_Request = engine::SceneManager::LoadSceneAsync(m_LevelName);
    }
    return false;
}

// Unlike an asset load, this isn't done when Update leaves the list: the scene load started there
// must finish too. A failure counts as done at once.
bool AssetBundleLoadLevelOperation::IsDone() {
    if (!m_Request && !m_DownloadingError.empty()) {
        if (!errorLogged_) MarrowgateUtils::Log::e("{0}", m_DownloadingError);
        errorLogged_ = true;
        return true;
    }
    return m_Request && m_Request->isDone();
}

std::string AssetBundleLoadLevelOperation::ToString() const {
    return "Load level " + m_LevelName + " from " + m_AssetBundleName;
}

// `done` is set right after FinishDownload, so that step runs once per operation, after success
// and failure alike.
bool AssetBundleDownloadOperation::Update() {
    if (!done && downloadIsDone()) {
        FinishDownload();
        done = true;
        return false;
    }
    UpdateDownloadSpeed();
    return !done;
}

// Averages the bytes gained over a sliding window of TIME seconds, in units of 1024 bytes per
// second. If the window holds 51200 bytes at 10.0 s and 51200 at 10.5 s, the result is 102400 /
// 0.5 / 1024 = 200. A lone sample has no span of its own and is divided by TIME.
void AssetBundleDownloadOperation::UpdateDownloadSpeed() {
    const float now = engine::Time::unscaledTime();
    while (!speedQueue.empty() && now - speedQueue.front().timestamp > TIME) speedQueue.pop_front();
    const float bytes = GetDownloadProgress() * static_cast<float>(fileSize);
    speedQueue.push_back({bytes - lastFileSizeDownloaded, now});
    lastFileSizeDownloaded = bytes;
    const float span = speedQueue.size() < 2 ? TIME : now - speedQueue.front().timestamp;
    const float sum =
        std::accumulate(speedQueue.begin(), speedQueue.end(), 0.0f,
                        [](float a, const DownloadSpeedData& d) { return a + d.deltaBytes; });
    // Samples taken at the same instant give a span of 0, which must not be divided by.
    downloadSpeed = span > 0 ? sum / span / 1024.0f : 0.0f;
}

AssetBundleHttpWebOperation::AssetBundleHttpWebOperation(std::string name, std::string remote,
                                                         std::string local, std::string version,
                                                         bool checkHash)
    : AssetBundleDownloadOperation(std::move(name)), remoteFile(std::move(remote)),
      localFile(std::move(local)), appVersion(std::move(version)), checkHash_(checkHash) {}

void AssetBundleHttpWebOperation::Start(AssetBundleManager& manager) {
    manager.StartRoutine(Run());
}

// Builds a fresh operation from the same inputs, with no error or sizes carried over. What
// survives for a resume is the local file and the values in storage.
std::shared_ptr<AssetBundleDownloadOperation> AssetBundleHttpWebOperation::Again() const {
    return std::make_shared<AssetBundleHttpWebOperation>(assetBundleName, remoteFile, localFile,
                                                         appVersion, checkHash_);
}

void AssetBundleHttpWebOperation::Info(const std::string& message) const {
    AssetBundleManager::Log(LogType::Info, "[" + assetBundleName + "] " + message);
}

// Setting `hadError` is what lets downloadIsDone end the operation, so a coroutine path that gives
// up has to come through here first. A later call replaces the earlier text.
void AssetBundleHttpWebOperation::Fail(const std::string& message) {
    hadError = true;
    error = message;
}

void AssetBundleHttpWebOperation::ReportDownloaded() {
    // Passes the total held on disk, not the bytes added since the last report.
    AssetBundleManager::UpdateDownloadedBundleFileSize(assetBundleName, localFileSize);
}

// Equal sizes alone aren't enough: the last byte can be written a frame before Run loads the file,
// and `assetBundle` is set only after the checks have passed.
bool AssetBundleHttpWebOperation::downloadIsDone() {
    return (remoteFileSize != 0 && remoteFileSize == localFileSize && assetBundle) || hadError;
}

bool AssetBundleHttpWebOperation::DeleteLocalFile() {
    std::error_code ec;
    // Removing a file that doesn't exist sets no error code, so a first download passes here too.
    std::filesystem::remove(localFile, ec);
    if (!ec) return true;
    // Waiting for a file that can not go would wait for ever.
    MarrowgateUtils::Log::e("{0}", "[" + assetBundleName + "] " + ec.message());
    Fail("Could not delete " + localFile + ": " + ec.message());
    return false;
}

// Drops a file left by another app version, finds the remote size, then downloads until the local
// file has that size and loads it. Each early exit has called Fail beforehand.
engine::Routine AssetBundleHttpWebOperation::Run() {
    AssetBundleManagerStorage& storage = *AssetBundleManager::storage();
    const std::string sizeKey = SIZE_KEY + assetBundleName;
    const std::string versionKey = VERSION_KEY + assetBundleName;

    const std::string bundleVersion = storage.GetString(versionKey, "-1");
    Info("Initialize() appVersion=" + appVersion + "  bundleVersion=" + bundleVersion);
    if (appVersion != bundleVersion) {
        // The file goes before the new version is stored. If deletion fails, storage still names
        // the old version, so the next attempt tries again instead of taking the stale file for a
        // current one.
        if (!DeleteLocalFile()) co_return;
        storage.SetString(versionKey, appVersion);
        storage.SetInt(sizeKey, -1);
    }

    remoteFileSize = storage.GetInt(sizeKey, -1);
    std::string sizeError;
    // -1 means the size isn't known. A size stored by an earlier attempt saves this request.
    if (remoteFileSize == -1) {
        request_ = engine::WebRequest::Head(remoteFile, AssetBundleManager::RequestTimeoutMs());
        co_await *request_;
        if (!request_->error().empty()) {
            sizeError = request_->error();
        } else if (request_->contentLength() > INT32_MAX) {
            // Storage keeps the size as a 32-bit integer, so a larger one couldn't be remembered.
            sizeError = "bundle too large";
        } else {
            remoteFileSize = request_->contentLength();
            if (remoteFileSize >= 0) storage.SetInt(sizeKey, static_cast<int32_t>(remoteFileSize));
        }
        request_.reset();
    }
    // An unknown size becomes 0 here, so the speed calculation never works with a negative file
    // size.
    fileSize = std::max<int64_t>(remoteFileSize, 0);
    AssetBundleManager::UpdateRemoteBundleFileSize(assetBundleName, remoteFileSize);

    if (remoteFileSize < 0) {
        Info("Initialize() remoteFileSize < 0 (error)");
        Fail("Remote file size error" + (sizeError.empty() ? "" : ": " + sizeError));
        co_return;
    }
    if (remoteFileSize == 0) {
        // Nothing could ever complete an empty bundle; forget the size so a retry asks again.
        storage.SetInt(sizeKey, -1);
        Fail("Remote file size is 0");
        co_return;
    }

    for (;;) {
        // Measured from disk on each round, so a file completed by an earlier run is loaded with
        // no download, and a partial one supplies the resume point.
        localFileSize = FileLength(localFile);
        if (localFileSize == remoteFileSize) {
            downloadProgress = 1;
            ReportDownloaded();
            LoadLocalFile();
            co_return;
        }
        co_await Download();
        if (hadError) co_return;
        co_await engine::NextFrame{};
    }
}

// Fetches what is missing and appends it to the local file. On return either `hadError` is set or
// the file has reached `remoteFileSize`, which Run confirms on its next round.
engine::Routine AssetBundleHttpWebOperation::Download() {
    // A file longer than the remote one can't be a prefix of it, so it is dropped and the download
    // starts from 0.
    if (localFileSize > remoteFileSize) {
        if (!DeleteLocalFile()) co_return;
        localFileSize = 0;
    }
    while (!isMainOperation) co_await engine::NextFrame{};

    // With 300 of 1000 bytes on disk, the range asked for is 300-999 and the answer must be 206.
    // With nothing on disk it is 0-999, and either 200 or 206 will do, as both deliver the file
    // from its start.
    const int64_t from = localFileSize;
    Info("Download range " + std::to_string(from) + "-" + std::to_string(remoteFileSize - 1));
    request_ = engine::WebRequest::GetRange(remoteFile, from, remoteFileSize - 1,
                                            AssetBundleManager::RequestTimeoutMs());
    engine::WebRequest* request = request_.get();
    // Waits only for the status code, not the whole body, so that writing can begin while data is
    // still arriving.
    co_await engine::WaitUntil([request] { return request->isDone() || request->responseCode(); });
    // Only the asked range may be appended: a whole file sent again would corrupt the bundle.
    const long expected = from > 0 ? 206 : 200;
    const long code = request->responseCode();
    if (code != expected && !(from == 0 && code == 206)) {
        const std::string reason =
            !request->error().empty() ? request->error() : "HTTP " + std::to_string(code);
        MarrowgateUtils::Log::e("{0}", "[" + assetBundleName + "] AsynchCallback error: " + reason);
        Fail("AsynchCallback error: " + reason);
        request_.reset();
        co_return;
    }

    // Opened only after the status check, so a refused request leaves the partial file untouched.
    std::ofstream out(localFile, std::ios::binary | (from < 1 ? std::ios::trunc : std::ios::app));
    if (!out) {
        Fail("Could not open " + localFile);
        request_.reset();
        co_return;
    }
    int64_t length = from;
    for (;;) {
        // Read before HasBody: once this is true, an empty body means everything has been taken.
        // Asked the other way round, bytes arriving between the two calls could be left behind.
        const bool finished = request->isDone();
        if (request->HasBody()) {
            const std::string chunk = request->TakeBody(BUFFER_SIZE);
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // Flushing each chunk keeps the file in step with `localFileSize`, so an interrupted
            // run can resume from what was reported.
            out.flush();
            length += static_cast<int64_t>(chunk.size());
            localFileSize = length;
            // Divided as doubles because a float can't hold large byte counts exactly; only the
            // ratio is narrowed.
            downloadProgress = static_cast<float>(static_cast<double>(length) /
                                                  static_cast<double>(remoteFileSize));
            ReportDownloaded();
            if (length > remoteFileSize) break; // more than the server announced: stop here
        } else if (finished) {
            break;
        }
        co_await engine::NextFrame{};
    }
    // Closing writes out what is still buffered and can fail, so the stream is tested after it.
    out.close();
    if (!out) {
        Fail("Could not write " + localFile);
    } else if (length > remoteFileSize ||
               (request->isDone() && request->error().empty() && length != remoteFileSize)) {
        // A file that ended up too long is deleted by the next attempt's Download, while one that
        // is too short is continued from where it stops.
        Fail("Wrong size of files: local=" + std::to_string(length) +
             " remote=" + std::to_string(remoteFileSize));
    } else if (!request->error().empty()) {
        // What arrived stays in the file; the retry goes on from there.
        MarrowgateUtils::Log::e("{0}", "[" + assetBundleName +
                                           "] AsynchCallback error: " + request->error());
        // This applies even if the error came after the last byte; the next attempt then finds a
        // complete file and goes straight to loading it.
        Fail("AsynchCallback error: " + request->error());
    }
    request_.reset();
}

// Checks the whole file in memory before parsing it. Setting `assetBundle` at the end is what
// completes the operation.
void AssetBundleHttpWebOperation::LoadLocalFile() {
    std::ifstream in(localFile, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (checkHash_) {
        const engine::AssetBundleManifest* manifest =
            AssetBundleManager::AssetBundleManifestObject();
        const std::string expected =
            manifest != nullptr ? manifest->GetAssetBundleHash(assetBundleName) : std::string();
        // Without a manifest, or without an entry for this bundle, there is nothing to compare
        // with. The file is kept, so a later attempt can check it without downloading it again.
        if (expected.empty()) {
            Fail(assetBundleName + " is not in the manifest");
            return;
        }
        if (MarrowgateUtils::Crypto::Sha256Hex(data) != expected) {
            // A damaged file is fetched again from the start on the retry, and its size asked
            // again, as the server may hold a newer bundle than the size kept here.
            DeleteLocalFile();
            AssetBundleManager::storage()->SetInt(SIZE_KEY + assetBundleName, -1);
            Fail(assetBundleName + " does not match its manifest hash");
            return;
        }
    }
    std::string reason;
    std::unique_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(data, reason);
    if (!bundle) {
        // Were the file left in place, its size would still match and each retry would load the
        // same bad data.
        DeleteLocalFile();
        Fail(assetBundleName + " is not a valid asset bundle: " + reason);
        return;
    }
    assetBundle = std::make_shared<LoadedAssetBundle>(std::move(bundle));
}

AssetBundleDownloadFromWebOperation::AssetBundleDownloadFromWebOperation(std::string name,
                                                                         std::string url,
                                                                         std::string expectedHash)
    : AssetBundleDownloadOperation(std::move(name)), m_Url(std::move(url)),
      expectedHash_(std::move(expectedHash)) {
    // For an address that isn't secure no request is created; `m_WWW` stays null and
    // FinishDownload turns that into the error.
    if (engine::IsSecureAddress(m_Url))
        m_WWW = engine::WebRequest::GetRange(m_Url, 0, -1, AssetBundleManager::RequestTimeoutMs());
}

std::shared_ptr<AssetBundleDownloadOperation> AssetBundleDownloadFromWebOperation::Again() const {
    return std::make_shared<AssetBundleDownloadFromWebOperation>(assetBundleName, m_Url,
                                                                 expectedHash_);
}

// Each failure sets `error` and returns with `assetBundle` still null, so a bundle is present only
// when every check has passed.
void AssetBundleDownloadFromWebOperation::FinishDownload() {
    if (!m_WWW) {
        error = m_Url + " is not an https address";
        return;
    }
    if (!m_WWW->error().empty()) {
        error = m_WWW->error();
        return;
    }
    // The whole body is taken in one piece, since the hash covers all of it.
    const std::string data = m_WWW->TakeBody(SIZE_MAX);
    // An empty expected hash skips this comparison, and then only the parsing below decides
    // whether the data is accepted.
    if (!expectedHash_.empty() && MarrowgateUtils::Crypto::Sha256Hex(data) != expectedHash_) {
        error = assetBundleName + " does not match its manifest hash";
        return;
    }
    std::string reason;
    std::unique_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(data, reason);
    if (!bundle) {
        error = engine::Format("{0} is not a valid asset bundle.", assetBundleName);
        return;
    }
    assetBundle = std::make_shared<LoadedAssetBundle>(std::move(bundle));
}

} // namespace AssetBundles
