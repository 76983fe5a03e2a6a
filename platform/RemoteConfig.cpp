/*
 * Takes configuration values through fetched to active, with defaults beneath. A fetch only stores
 * its values; activation makes them readable, and a key that is not active falls back to its
 * default. The desktop service fetches from a JSON file and the fake from a map the test sets,
 * each into its own mutex-guarded store. Values are stored before the completion runs, so a
 * handler can activate them straight away.
 */
#include "platform/RemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "platform/JsonMembers.h"

namespace platform {

// --- Values ---

void RemoteConfigValues::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

void RemoteConfigValues::SetFetched(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    fetched_ = std::move(values);
}

bool RemoteConfigValues::Activate() {
    std::lock_guard lock(mutex_);
    // An empty fetch differs from no fetch: it activates too, and clears the earlier active values
    // so that reads return to the defaults.
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    // A moved-from optional still holds a value; without the reset the next call would report new
    // values again.
    fetched_.reset();
    return true;
}

std::string RemoteConfigValues::Get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // An active value that is an empty text still hides the default.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

// --- Desktop ---

DesktopRemoteConfig::DesktopRemoteConfig(std::string path) : path_(std::move(path)) {
    if (path_.empty()) path_ = engine::Application::persistentDataPath() + "/" + FILE_NAME;
}

namespace {

// The file's pairs; none when it can't be used. A value that is not a text is kept as its JSON
// text, so "params" may be written as an object as well as a string.
std::optional<std::map<std::string, std::string>> ReadPairs(const std::string& path) {
    // The size is checked before anything is read, so an oversized file never gets into memory.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > DesktopRemoteConfig::MAX_FILE_SIZE) {
        engine::Debug::LogError("[RemoteConfig] " + path + " can't be read or is too large");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // This tests the file's stream, which fails when the open does. An empty file passes and
    // reaches the JSON reader as empty text.
    if (!in) {
        engine::Debug::LogError("[RemoteConfig] " + path + " can't be read");
        return std::nullopt;
    }
    std::optional<std::vector<JsonMember>> members = ReadJsonMembers(text.str());
    if (!members) {
        engine::Debug::LogError("[RemoteConfig] " + path + " is not a JSON object of at most " +
                                std::to_string(MAX_JSON_DEPTH) + " levels");
        return std::nullopt;
    }
    std::map<std::string, std::string> pairs;
    for (const auto& [key, value] : *members) pairs[key] = JsonValueText(value);
    return pairs;
}

} // namespace

void DesktopRemoteConfig::FetchAsync(std::chrono::seconds, Completion done) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        // Nothing was ever configured: a fetch that brings no values.
        values_.SetFetched({});
        info_ = {LastFetchStatus::Success, FetchFailureReason::Invalid};
        if (done) done(FetchTaskStatus::Completed);
        return;
    }
    std::optional<std::map<std::string, std::string>> pairs = ReadPairs(path_);
    if (!pairs) {
        // Values fetched or activated earlier stay as they were.
        info_ = {LastFetchStatus::Failure, FetchFailureReason::Error};
        if (done) done(FetchTaskStatus::Faulted);
        return;
    }
    engine::Debug::Log("[RemoteConfig] " + std::to_string(pairs->size()) + " values from " + path_);
    values_.SetFetched(std::move(*pairs));
    info_ = {LastFetchStatus::Success, FetchFailureReason::Invalid};
    if (done) done(FetchTaskStatus::Completed);
}

// --- Fake ---

FakeRemoteConfig::~FakeRemoteConfig() { JoinAnswer(); }

// The destructor calls this as well: the worker uses this object, and destroying a std::thread
// that is still joinable ends the program.
void FakeRemoteConfig::JoinAnswer() {
    if (worker_.joinable()) worker_.join();
}

void FakeRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::string keys;
    // Recorded in key order, for example "a=1,b=2".
    for (const auto& [k, v] : defaults) keys += (keys.empty() ? "" : ",") + k + "=" + v;
    Record("SetDefaults", keys);
    values_.SetDefaults(defaults);
}

void FakeRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, Completion done) {
    Record("FetchAsync", static_cast<int64_t>(cacheExpiration.count()));
    // Stored whatever `answer` and `taskStatus` say, so even a fetch set to fail leaves values to
    // activate.
    values_.SetFetched(values);
    pending_ = std::move(done);
    if (answer == Answer::Now) {
        Complete();
    } else if (answer == Answer::OnAnotherThread) {
        // An earlier answer must be joined first, as assigning to a joinable std::thread ends the
        // program.
        worker_ = std::thread([this] { Complete(); });
    }
}

bool FakeRemoteConfig::ActivateFetched() {
    Record("ActivateFetched");
    return values_.Activate();
}

void FakeRemoteConfig::Complete() {
    // Taken out before the call, so a completion may start another fetch without losing its
    // callback, and a second Complete does nothing.
    Completion done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(taskStatus);
}

} // namespace platform
