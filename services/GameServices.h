/*
 * Declares two views of game services, one for the game and one for the service library, and three
 * classes that each implement both. A caller holding the library's view reaches the game's view
 * through GetPublicInterface, which hands back the same object. The classes differ in where a call
 * ends: in a plugin, in a log with simulated replies, or nowhere. Requests return no result, so
 * sign-in changes and scores have to be picked up from messages or from the getters.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/GameServicesPlugin.h"
#include "platform/MessageQueue.h"

namespace MarrowgateUtils {

using TimeSpan = std::chrono::duration<double>;

// The game's view of the platform's game services (sign-in, the leaderboard, achievements).
// Answers come as messages to the platform-services object.
class IGameServices {
public:
    // Virtual, so that an owner holding only this interface destroys the whole implementation.
    virtual ~IGameServices() = default;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    virtual std::string GetPlayerId() const = 0;
    virtual std::string GetPlayerDisplayName() const = 0;
    virtual void SubmitScore(int32_t score) = 0;
    // Returns nothing itself; GameServicesDummy, for one, replies with a "SendLeaderboardScores"
    // message holding JSON.
    virtual void GetLeaderboardScores(int32_t maxResults) = 0;
    virtual void SubmitAchievementProgress(const std::string& achievement, double percent) = 0;
    virtual void SubmitAchievementComplete(const std::string& achievement) = 0;
    virtual void ResetAchievements() = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void ShowAchievements() = 0;
};

// The service library's own view of the adapter: silent sign-in, saved games, event counters.
class IGameServicesInternal {
public:
    virtual ~IGameServicesInternal() = default;
    // The three classes here return themselves, so the pointer is not a new object: the caller
    // must not delete it, and it lives only as long as the adapter.
    virtual IGameServices* GetPublicInterface() = 0;
    virtual void AutoSignIn() = 0;
    // Answered by "GameCenterSaveComplete" once the upload has ended.
    virtual void SaveGameState(TimeSpan playTime, const std::string& data) = 0;
    // Answered by "SendGameStateLoad" or "SendGameStateNotFound".
    virtual void LoadGameStateAsync() = 0;
    virtual void DeleteGameState() = 0;
    virtual void EventIncrement(const std::string& id, int32_t count) = 0;
};

// The adapter over the plugin's game-services class; on this machine the plugin is the
// desktop's local game services.
class GameServicesAndroid final : public IGameServicesInternal, public IGameServices {
public:
    // The one leaderboard used here. Callers of the public interface pass no id; the classes add
    // this one themselves.
    static constexpr const char* LEADERBOARD_ID = "skyrampart.leaderboard.scores";

    // Builds its own desktop plugin by way of the other constructor, so javaObj_ is set on both
    // paths.
    GameServicesAndroid();
    explicit GameServicesAndroid(std::unique_ptr<platform::IGameServicesPlugin> javaObj);

    // Converts to the second base class, whose address can differ from that of the
    // IGameServicesInternal part. Get the public view through this call, not by reinterpreting the
    // pointer.
    IGameServices* GetPublicInterface() override { return this; }
    // Sign-in state is not cached here; each call asks the plugin, so there is no second copy to
    // keep in step.
    bool IsSignedIn() const override { return javaObj_->IsSignedIn(); }
    void SignIn() override { javaObj_->SignIn(); }
    void SignOut() override { javaObj_->SignOut(); }
    std::string GetPlayerId() const override { return javaObj_->GetPlayerId(); }
    std::string GetPlayerDisplayName() const override { return javaObj_->GetPlayerDisplayName(); }
    void SubmitScore(int32_t score) override { javaObj_->SubmitScore(LEADERBOARD_ID, score); }
    void GetLeaderboardScores(int32_t maxResults) override {
        javaObj_->GetLeaderboardScores(LEADERBOARD_ID, maxResults);
    }
    void SubmitAchievementProgress(const std::string& achievement, double percent) override {
        javaObj_->SubmitAchievementProgress(achievement, percent);
    }
    void SubmitAchievementComplete(const std::string& achievement) override {
        javaObj_->SubmitAchievementComplete(achievement);
    }
    void ResetAchievements() override { javaObj_->ResetAchievements(); }
    void ShowLeaderboard() override { javaObj_->ShowLeaderboard(LEADERBOARD_ID); }
    void ShowAchievements() override { javaObj_->ShowAchievements(); }

    void AutoSignIn() override { javaObj_->AutoSignIn(); }
    // Not a plain forward like its neighbours: the plugin takes whole milliseconds, so the time
    // goes through ToMilliseconds first.
    void SaveGameState(TimeSpan playTime, const std::string& data) override;
    void LoadGameStateAsync() override { javaObj_->LoadGameStateAsync(); }
    void DeleteGameState() override { javaObj_->DeleteGameState(); }
    void EventIncrement(const std::string& id, int32_t count) override {
        javaObj_->EventIncrement(id, count);
    }

    // Whole milliseconds, the fraction dropped.
    static int64_t ToMilliseconds(TimeSpan playTime);

private:
    // Sole owner of the plugin, which is destroyed with the adapter. The unique_ptr also makes the
    // adapter impossible to copy.
    std::unique_ptr<platform::IGameServicesPlugin> javaObj_;
};

// Works without the plugin: logs, simulates sign-in and a leaderboard, never answers a load.
class GameServicesDummy final : public IGameServicesInternal, public IGameServices {
public:
    // Both names are built on each call from the engine's persistent data path, so they follow
    // that path if it changes.
    static std::string CloudPlayTimeFileName();
    static std::string CloudDataFileName();

    // The default sender is obtained anew at each construction that leaves the argument out.
    // Passing another one redirects the simulated replies, for example to collect them.
    explicit GameServicesDummy(platform::MessageSender send = platform::MessageQueue::Sender());

    IGameServices* GetPublicInterface() override { return this; }
    bool IsSignedIn() const override { return loggedIn_; }
    void SignIn() override;
    void SignOut() override;
    // The id depends on loggedIn_, while the display name below is the same whether signed in or
    // not.
    std::string GetPlayerId() const override { return loggedIn_ ? "GAMES_PLAYER_ID" : ""; }
    std::string GetPlayerDisplayName() const override { return "Dummy Player"; }
    void SubmitScore(int32_t score) override;
    void GetLeaderboardScores(int32_t maxResults) override;
    void SubmitAchievementProgress(const std::string& achievement, double percent) override;
    void SubmitAchievementComplete(const std::string& achievement) override;
    void ResetAchievements() override;
    void ShowLeaderboard() override;
    void ShowAchievements() override;

    // Does not touch loggedIn_ and sends nothing; only an explicit SignIn changes the state.
    void AutoSignIn() override {}
    void SaveGameState(TimeSpan playTime, const std::string& data) override;
    void LoadGameStateAsync() override;
    void DeleteGameState() override;
    void EventIncrement(const std::string& id, int32_t count) override;

private:
    // Called with a message name and its payload. It must hold a callable target, as SignIn,
    // SignOut and GetLeaderboardScores use it unchecked.
    platform::MessageSender send_;
    // Starts signed out and lives in memory only, so each new object begins that way.
    bool loggedIn_ = false;
};

// Does nothing at all.
class GameServicesNull final : public IGameServicesInternal, public IGameServices {
public:
    IGameServices* GetPublicInterface() override { return this; }
    bool IsSignedIn() const override { return false; }
    void SignIn() override {}
    void SignOut() override {}
    // A fixed id is returned even though IsSignedIn is false, so having an id does not show that a
    // player is signed in.
    std::string GetPlayerId() const override { return "PLAYER_ID"; }
    std::string GetPlayerDisplayName() const override { return "Player"; }
    void SubmitScore(int32_t) override {}
    void GetLeaderboardScores(int32_t) override {}
    void SubmitAchievementProgress(const std::string&, double) override {}
    void SubmitAchievementComplete(const std::string&) override {}
    void ResetAchievements() override {}
    void ShowLeaderboard() override {}
    void ShowAchievements() override {}
    // No request here leads to a message, so a caller must not wait for a reply before going on.
    void AutoSignIn() override {}
    void SaveGameState(TimeSpan, const std::string&) override {}
    void LoadGameStateAsync() override {}
    void DeleteGameState() override {}
    void EventIncrement(const std::string&, int32_t) override {}
};

} // namespace MarrowgateUtils
