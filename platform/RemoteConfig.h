#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/CallLog.h"

namespace platform {

// How a fetch request ended, as its task reports it.
enum class FetchTaskStatus { Completed, Canceled, Faulted };
// The outcome of the last fetch, as the service keeps it.
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::Pending;
    FetchFailureReason reason = FetchFailureReason::Invalid;
};

// The remote-configuration service: defaults, a fetch, then the fetched values once activated,
// every value read as text. The fetch's completion may run on any thread.
class IRemoteConfigSdk {
public:
    using Completion = std::function<void(FetchTaskStatus)>;

    virtual ~IRemoteConfigSdk() = default;
    virtual void SetDeveloperMode(bool enabled) = 0;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Asks the server; a cache expiration of zero always asks.
    virtual void FetchAsync(std::chrono::seconds cacheExpiration, Completion done) = 0;
    virtual FetchInfo GetInfo() = 0;
    // Makes the fetched values the ones read; false when there was nothing new.
    virtual bool ActivateFetched() = 0;
    // The active value, else the default, else the empty text.
    virtual std::string GetValue(const std::string& key) = 0;
};

// Keys and values that a service keeps: what was fetched, what is active, the defaults.
class RemoteConfigValues {
public:
    void SetDefaults(const std::map<std::string, std::string>& defaults);
    void SetFetched(std::map<std::string, std::string> values);
    bool Activate();
    std::string Get(const std::string& key) const;

private:
    mutable std::mutex mutex_; // the fetch may end on another thread
    std::map<std::string, std::string> defaults_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
};

// The desktop has no server: the "remote" values are an optional JSON object of key and value
// pairs in the data folder. No file is the normal case (a fetch that finds nothing); an
// unreadable, oversized, malformed or too deeply nested file is a failed fetch. Either way the
// fetch ends at once.
class DesktopRemoteConfig final : public IRemoteConfigSdk {
public:
    static constexpr const char* FILE_NAME = "remote-config.json";
    static constexpr size_t MAX_FILE_SIZE = 1u << 20;

    // `path` empty: FILE_NAME in the application's data folder.
    explicit DesktopRemoteConfig(std::string path = {});

    void SetDeveloperMode(bool) override {}
    void SetDefaults(const std::map<std::string, std::string>& defaults) override {
        values_.SetDefaults(defaults);
    }
    void FetchAsync(std::chrono::seconds cacheExpiration, Completion done) override;
    FetchInfo GetInfo() override { return info_; }
    bool ActivateFetched() override { return values_.Activate(); }
    std::string GetValue(const std::string& key) override { return values_.Get(key); }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    FetchInfo info_;
    RemoteConfigValues values_;
};

// A scripted service for tests: the fetch ends as set, at once, on a thread of its own, or never
// (then Complete ends it by hand).
class FakeRemoteConfig final : public IRemoteConfigSdk, public CallLog {
public:
    enum class Answer { Now, OnAnotherThread, Never };

    Answer answer = Answer::Now;
    FetchTaskStatus taskStatus = FetchTaskStatus::Completed;
    FetchInfo info{LastFetchStatus::Success, FetchFailureReason::Invalid};
    std::map<std::string, std::string> values;

    ~FakeRemoteConfig() override;

    void SetDeveloperMode(bool enabled) override { Record("SetDeveloperMode", enabled); }
    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    void FetchAsync(std::chrono::seconds cacheExpiration, Completion done) override;
    FetchInfo GetInfo() override { return info; }
    bool ActivateFetched() override;
    std::string GetValue(const std::string& key) override { return values_.Get(key); }

    // Ends a fetch left unanswered.
    void Complete();
    // Waits until an answer given on another thread has been given.
    void JoinAnswer();

private:
    Completion pending_;
    std::thread worker_;
    RemoteConfigValues values_;
};

} // namespace platform
