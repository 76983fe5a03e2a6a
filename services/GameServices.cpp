/*
 * Backs the game-services interfaces in two ways: one class passes calls on to a plugin object,
 * the other fakes them with log lines and messages. The plugin side needs code here only to pick
 * its default plugin and to turn play time into whole milliseconds. The fake keeps one piece of
 * changing state, the signed-in flag, and reports sign-in changes and leaderboard rows through its
 * message sender. Those rows are made up afresh on each request, while its submit, show, save and
 * load calls end in the log.
 */
#include "services/GameServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Random.h"
#include "services/Log.h"

namespace MarrowgateUtils {

// --- Plugin adapter ---

GameServicesAndroid::GameServicesAndroid()
    : GameServicesAndroid(std::make_unique<platform::DesktopGameServices>()) {}

// Takes ownership of the plugin, which must not be null: the forwarding methods call through
// javaObj_ without a check.
GameServicesAndroid::GameServicesAndroid(std::unique_ptr<platform::IGameServicesPlugin> javaObj)
    : javaObj_(std::move(javaObj)) {}

// A play time of 1.9996 s is 1999.6 ms and gives 1999; a negative time is also cut towards zero.
// The result must fit int64_t, since the cast is undefined for NaN or a value out of range.
int64_t GameServicesAndroid::ToMilliseconds(TimeSpan playTime) {
    return static_cast<int64_t>(
        std::trunc(std::chrono::duration<double, std::milli>(playTime).count()));
}

void GameServicesAndroid::SaveGameState(TimeSpan playTime, const std::string& data) {
    javaObj_->SaveGameState(ToMilliseconds(playTime), data);
}

// --- Without the plugin ---

std::string GameServicesDummy::CloudPlayTimeFileName() {
    return engine::Application::persistentDataPath() + "/cloud_playtime.txt";
}
std::string GameServicesDummy::CloudDataFileName() {
    return engine::Application::persistentDataPath() + "/cloud_data.txt";
}

// The load called here only logs, so no message leaves while the object is still being built.
GameServicesDummy::GameServicesDummy(platform::MessageSender send) : send_(std::move(send)) {
    LoadGameStateAsync();
}

// The flag changes before the message goes out, so a receiver that answers by asking IsSignedIn
// sees the new state. SignOut keeps the same order.
void GameServicesDummy::SignIn() {
    Log::d("MarrowgateUtils.GameServicesDummy::SignIn()");
    loggedIn_ = true;
    send_("SendGameServicesAccountUpdate", "");
}

void GameServicesDummy::SignOut() {
    Log::d("MarrowgateUtils.GameServicesDummy::SignOut()");
    loggedIn_ = false;
    send_("SendGameServicesAccountUpdate", "");
}

// The score is not kept, so it does not affect the rows GetLeaderboardScores sends.
void GameServicesDummy::SubmitScore(int32_t score) {
    Log::d("MarrowgateUtils.GameServicesDummy::SubmitScore({0}, {1})",
           GameServicesAndroid::LEADERBOARD_ID, score);
}

void GameServicesDummy::GetLeaderboardScores(int32_t maxResults) {
    struct Row {
        std::string name;
        int32_t score;
        bool self;
    };
    std::vector<Row> rows{{"Marta Skyward", 999999999, false},
                          {"Tobias Crane", 999999988, false},
                          {"You", 999999977, true}};
    // Filler starts at 3 because three rows exist already: maxResults 5 adds two rows, and 3 or
    // less adds none.
    for (int32_t i = 3; i < maxResults; ++i)
        rows.push_back(
            {"Game Services " + std::to_string(i), engine::Random::Range(1, 1000), false});
    // Ranks come from positions, so the rows must be in descending order first. Filler scores lie
    // far below the fixed ones, which leaves the "You" row third.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.score > b.score; });
    nlohmann::json scores = nlohmann::json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
        nlohmann::json r{{"rank", static_cast<int64_t>(i + 1)},
                         {"name", rows[i].name},
                         {"score", rows[i].score}};
        // The key is present only on the player's own row; the other rows lack it rather than
        // holding false.
        if (rows[i].self) r["self"] = true;
        scores.push_back(std::move(r));
    }
    send_("SendLeaderboardScores",
          nlohmann::json{{"leaderboard", GameServicesAndroid::LEADERBOARD_ID}, {"scores", scores}}
              .dump());
}

void GameServicesDummy::SubmitAchievementProgress(const std::string& achievement, double percent) {
    Log::d("MarrowgateUtils.GameServicesDummy::SubmitAchievementProgress({0}, {1})", achievement,
           percent);
}
void GameServicesDummy::SubmitAchievementComplete(const std::string& achievement) {
    Log::d("MarrowgateUtils.GameServicesDummy::SubmitAchievementComplete({0})", achievement);
}
void GameServicesDummy::ResetAchievements() {
    Log::d("MarrowgateUtils.GameServicesDummy::ResetAchievements()");
}
void GameServicesDummy::ShowLeaderboard() {
    Log::d("MarrowgateUtils.GameServicesDummy::ShowLeaderboard({0})",
           GameServicesAndroid::LEADERBOARD_ID);
}
void GameServicesDummy::ShowAchievements() {
    Log::d("MarrowgateUtils.GameServicesDummy::ShowAchievements()");
}

// Nothing is written: the path appears only in the log line, and "..." stands there in place of
// the data.
void GameServicesDummy::SaveGameState(TimeSpan playTime, const std::string& /*data*/) {
    Log::d("MarrowgateUtils.GameServicesDummy::SaveGameState({0}, {1}) -> {2}",
           std::to_string(playTime.count()), "...", CloudDataFileName());
}
void GameServicesDummy::LoadGameStateAsync() {
    Log::d("MarrowgateUtils.GameServicesDummy::LoadGameStateAsync()");
}
void GameServicesDummy::DeleteGameState() {
    Log::d("MarrowgateUtils.GameServicesDummy::DeleteGameState()");
}
void GameServicesDummy::EventIncrement(const std::string& id, int32_t count) {
    Log::d("MarrowgateUtils.GameServicesDummy::EventIncrement({0}, {1})", id, count);
}

} // namespace MarrowgateUtils
