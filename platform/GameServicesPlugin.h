#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CallLog.h"
#include "platform/MessageQueue.h"

namespace platform {

// The maker's game-services plugin class, method for method. Answers come back as messages
// ("SendGameServicesAccountUpdate", "SendLeaderboardScores", "SendGameStateLoad",
// "SendGameStateNotFound", "GameCenterSaveComplete").
class IGameServicesPlugin {
public:
    virtual ~IGameServicesPlugin() = default;
    virtual void AutoSignIn() = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    virtual std::string GetPlayerId() const = 0;
    virtual std::string GetPlayerDisplayName() const = 0;
    virtual void SubmitScore(const std::string& leaderboard, int32_t score) = 0;
    virtual void GetLeaderboardScores(const std::string& leaderboard, int32_t maxResults) = 0;
    virtual void SubmitAchievementProgress(const std::string& achievement, double percent) = 0;
    virtual void SubmitAchievementComplete(const std::string& achievement) = 0;
    virtual void ResetAchievements() = 0;
    virtual void ShowLeaderboard(const std::string& leaderboard) = 0;
    virtual void ShowAchievements() = 0;
    virtual void SaveGameState(int64_t playTimeMs, const std::string& data) = 0;
    virtual void LoadGameStateAsync() = 0;
    virtual void DeleteGameState() = 0;
    virtual void EventIncrement(const std::string& id, int32_t count) = 0;
};

// Game services kept on this machine: one local player, signed in unless they signed out, with
// leaderboards, achievements, event counters and one saved game in files under `folder`. Every
// load is answered (found or not found) and every save confirmed, so no flow waits for ever.
class DesktopGameServices final : public IGameServicesPlugin {
public:
    static constexpr const char* LOCAL_PLAYER_ID = "local_player";
    static constexpr const char* LOCAL_PLAYER_NAME = "Local Player";

    // Names a folder for the saved game that several data folders may share, as devices share
    // one account's cloud.
    static constexpr const char* CLOUD_DIR_VARIABLE = "TOWERCREW_CLOUD_DIR";

    // `folder` empty: "game_services" in the application's data folder. The saved game is kept
    // in the folder CLOUD_DIR_VARIABLE names, or else in "cloud" inside `folder`.
    explicit DesktopGameServices(std::string folder = {},
                                 MessageSender send = MessageQueue::Sender());

    void AutoSignIn() override;
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn() override;
    void SignOut() override;
    std::string GetPlayerId() const override { return signedIn_ ? LOCAL_PLAYER_ID : ""; }
    std::string GetPlayerDisplayName() const override { return signedIn_ ? LOCAL_PLAYER_NAME : ""; }
    void SubmitScore(const std::string& leaderboard, int32_t score) override;
    void GetLeaderboardScores(const std::string& leaderboard, int32_t maxResults) override;
    void SubmitAchievementProgress(const std::string& achievement, double percent) override;
    void SubmitAchievementComplete(const std::string& achievement) override;
    void ResetAchievements() override;
    void ShowLeaderboard(const std::string& leaderboard) override;
    void ShowAchievements() override;
    void SaveGameState(int64_t playTimeMs, const std::string& data) override;
    void LoadGameStateAsync() override;
    void DeleteGameState() override;
    void EventIncrement(const std::string& id, int32_t count) override;

    const std::string& folder() const { return folder_; }
    std::string CloudFile() const;

private:
    void SetSignedIn(bool signedIn);

    std::string folder_;
    std::string cloudFolder_;
    MessageSender send_;
    bool signedIn_ = false;
};

// Scripted game services for tests: every call is recorded; answers follow the script.
class FakeGameServices final : public IGameServicesPlugin, public CallLog {
public:
    enum class Answer { Reply, Silent };

    explicit FakeGameServices(MessageSender send = MessageQueue::Sender())
        : send_(std::move(send)) {}

    // The script.
    bool signedIn = false;
    bool autoSignInSucceeds = true;
    std::string playerId = "FAKE_PLAYER";
    std::string displayName = "Fake Player";
    // The stored cloud save; none answers "not found".
    std::optional<std::pair<int64_t, std::string>> cloudSave;
    Answer loadAnswer = Answer::Reply;
    Answer saveAnswer = Answer::Reply;
    // Sent as is for GetLeaderboardScores; empty: no answer.
    std::string leaderboardReply;

    void AutoSignIn() override;
    bool IsSignedIn() const override;
    void SignIn() override;
    void SignOut() override;
    std::string GetPlayerId() const override;
    std::string GetPlayerDisplayName() const override;
    void SubmitScore(const std::string& leaderboard, int32_t score) override;
    void GetLeaderboardScores(const std::string& leaderboard, int32_t maxResults) override;
    void SubmitAchievementProgress(const std::string& achievement, double percent) override;
    void SubmitAchievementComplete(const std::string& achievement) override;
    void ResetAchievements() override;
    void ShowLeaderboard(const std::string& leaderboard) override;
    void ShowAchievements() override;
    void SaveGameState(int64_t playTimeMs, const std::string& data) override;
    void LoadGameStateAsync() override;
    void DeleteGameState() override;
    void EventIncrement(const std::string& id, int32_t count) override;

private:
    MessageSender send_;
};

} // namespace platform
