/*
 * Offers two game-services back ends behind one interface: one that keeps its state in JSON files,
 * and a scripted one for tests that records its calls. The desktop one reads a file, changes it
 * and writes it back whole for each update, so only the sign-in flag and the folders live in
 * memory. Results don't come back as return values but go out through send_ as a named message
 * with a text, often JSON. Sign-in gates score and achievement submissions, while the saved game
 * and event counters work without it.
 */
#include "platform/GameServicesPlugin.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "platform/Files.h"

namespace platform {

using nlohmann::json;

namespace {
// Each name starts with a slash because it is appended directly to a folder path.
constexpr const char* ACCOUNT_FILE = "/account.json";
constexpr const char* LEADERBOARDS_FILE = "/leaderboards.json";
constexpr const char* ACHIEVEMENTS_FILE = "/achievements.json";
constexpr const char* EVENTS_FILE = "/events.json";
constexpr const char* CLOUD_FILE = "/savegame.json";

// Read, change, write back. ReadJsonObject gives an empty object for a missing or unreadable file,
// so the change can always index by key. The file is rewritten even when the change leaves it as
// it was.
void Update(const std::string& path, const std::function<void(json&)>& change) {
    json j = ReadJsonObject(path);
    change(j);
    WriteFileAtomic(path, j.dump(2));
}
} // namespace

// --- Desktop ---

DesktopGameServices::DesktopGameServices(std::string folder, MessageSender send)
    : folder_(folder.empty() ? engine::Application::persistentDataPath() + "/game_services"
                             : std::move(folder)),
      send_(std::move(send)) {
    // A variable that is set but empty counts as unset. The fallback builds on folder_, which the
    // initializer list has already filled.
    const char* shared = std::getenv(CLOUD_DIR_VARIABLE);
    cloudFolder_ = shared != nullptr && *shared != '\0' ? shared : folder_ + "/cloud";
}

std::string DesktopGameServices::CloudFile() const { return cloudFolder_ + CLOUD_FILE; }

// The flag and the account file are updated before the message goes out, so whoever handles it
// sees the new state. signedIn_ starts false, so signing out before any sign-in writes and sends
// nothing.
void DesktopGameServices::SetSignedIn(bool signedIn) {
    if (signedIn_ == signedIn) return; // the account did not change: no update
    signedIn_ = signedIn;
    // A player who signed out stays out on the next run until they sign in again.
    Update(folder_ + ACCOUNT_FILE, [&](json& j) { j["signedOut"] = !signedIn; });
    send_("SendGameServicesAccountUpdate", "");
}

void DesktopGameServices::AutoSignIn() {
    const json account = ReadJsonObject(folder_ + ACCOUNT_FILE);
    const auto it = account.find("signedOut");
    // Only a stored boolean true holds the sign-in back; a missing file, a missing key or another
    // type lets it go ahead.
    if (it != account.end() && it->is_boolean() && it->get<bool>()) return;
    SetSignedIn(true);
}

void DesktopGameServices::SignIn() { SetSignedIn(true); }
void DesktopGameServices::SignOut() { SetSignedIn(false); }

void DesktopGameServices::SubmitScore(const std::string& leaderboard, int32_t score) {
    if (!signedIn_) return;
    // A leaderboard keeps the player's best.
    Update(folder_ + LEADERBOARDS_FILE, [&](json& j) {
        const auto it = j.find(leaderboard);
        // With 500 stored, 300 changes nothing and 700 replaces it. A missing or non-integer entry
        // is overwritten by whatever score comes in.
        if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < score)
            j[leaderboard] = score;
    });
}

// Always answers, with an empty list when signed out, when maxResults is zero or less, or when the
// board holds no integer score. Otherwise the local player is the single entry, at rank 1.
void DesktopGameServices::GetLeaderboardScores(const std::string& leaderboard, int32_t maxResults) {
    json scores = json::array();
    const json boards = ReadJsonObject(folder_ + LEADERBOARDS_FILE);
    const auto it = boards.find(leaderboard);
    if (signedIn_ && maxResults > 0 && it != boards.end() && it->is_number_integer())
        scores.push_back({{"rank", 1},
                          {"name", LOCAL_PLAYER_NAME},
                          {"score", it->get<int64_t>()},
                          {"self", true}});
    send_("SendLeaderboardScores", json{{"leaderboard", leaderboard}, {"scores", scores}}.dump());
}

void DesktopGameServices::SubmitAchievementProgress(const std::string& achievement,
                                                    double percent) {
    if (!signedIn_) return;
    Update(folder_ + ACHIEVEMENTS_FILE, [&](json& j) {
        const double was = j.value(achievement, 0.0);
        // Progress never goes down and stays within 0 to 100: with 40 stored, 25 leaves 40 and 130
        // gives 100.
        j[achievement] = std::clamp(std::max(was, percent), 0.0, 100.0);
    });
}

void DesktopGameServices::SubmitAchievementComplete(const std::string& achievement) {
    SubmitAchievementProgress(achievement, 100.0);
}

void DesktopGameServices::ResetAchievements() {
    WriteFileAtomic(folder_ + ACHIEVEMENTS_FILE, "{}");
}

void DesktopGameServices::ShowLeaderboard(const std::string& leaderboard) {
    engine::Debug::Log("The desktop has no leaderboard view (" + leaderboard + ")");
}

void DesktopGameServices::ShowAchievements() {
    engine::Debug::Log("The desktop has no achievements view");
}

// The data is stored as a JSON string inside the object, so it need not be JSON itself.
void DesktopGameServices::SaveGameState(int64_t playTimeMs, const std::string& data) {
    if (!WriteFileAtomic(CloudFile(), json{{"playtime", playTimeMs}, {"data", data}}.dump()))
        engine::Debug::LogError("Cloud save failed; the earlier save is kept");
    // Confirmed whatever happened: the upload has ended, and the next one may start.
    send_("GameCenterSaveComplete", "");
}

void DesktopGameServices::LoadGameStateAsync() {
    const json save = ReadJsonObject(CloudFile());
    const auto data = save.find("data");
    const auto playtime = save.find("playtime");
    // Without a string under "data" there is no save to hand over. A missing or non-integer
    // playtime only drops that key from the reply.
    if (data == save.end() || !data->is_string()) {
        send_("SendGameStateNotFound", "");
        return;
    }
    json reply{{"data", *data}};
    if (playtime != save.end() && playtime->is_number_integer()) reply["playtime"] = *playtime;
    send_("SendGameStateLoad", reply.dump());
}

void DesktopGameServices::DeleteGameState() { RemoveFile(CloudFile()); }

void DesktopGameServices::EventIncrement(const std::string& id, int32_t count) {
    // An unknown id starts at 0, so adding 3 and then 2 stores 5. The sum is made in 64 bits.
    Update(folder_ + EVENTS_FILE, [&](json& j) { j[id] = j.value(id, int64_t{0}) + count; });
}

// --- Fake ---

void FakeGameServices::AutoSignIn() {
    Record("AutoSignIn");
    // Sends no message when already signed in, whereas SignIn and SignOut below send one on every
    // call, even without a change.
    if (!autoSignInSucceeds || signedIn) return;
    signedIn = true;
    send_("SendGameServicesAccountUpdate", "");
}
bool FakeGameServices::IsSignedIn() const {
    Record("IsSignedIn");
    return signedIn;
}
void FakeGameServices::SignIn() {
    Record("SignIn");
    signedIn = true;
    send_("SendGameServicesAccountUpdate", "");
}
void FakeGameServices::SignOut() {
    Record("SignOut");
    signedIn = false;
    send_("SendGameServicesAccountUpdate", "");
}
std::string FakeGameServices::GetPlayerId() const {
    Record("GetPlayerId");
    return signedIn ? playerId : "";
}
std::string FakeGameServices::GetPlayerDisplayName() const {
    Record("GetPlayerDisplayName");
    return displayName;
}
void FakeGameServices::SubmitScore(const std::string& leaderboard, int32_t score) {
    Record("SubmitScore", leaderboard, score);
}
void FakeGameServices::GetLeaderboardScores(const std::string& leaderboard, int32_t maxResults) {
    Record("GetLeaderboardScores", leaderboard, maxResults);
    if (!leaderboardReply.empty()) send_("SendLeaderboardScores", leaderboardReply);
}
void FakeGameServices::SubmitAchievementProgress(const std::string& achievement, double percent) {
    Record("SubmitAchievementProgress", achievement, percent);
}
void FakeGameServices::SubmitAchievementComplete(const std::string& achievement) {
    Record("SubmitAchievementComplete", achievement);
}
void FakeGameServices::ResetAchievements() { Record("ResetAchievements"); }
void FakeGameServices::ShowLeaderboard(const std::string& leaderboard) {
    Record("ShowLeaderboard", leaderboard);
}
void FakeGameServices::ShowAchievements() { Record("ShowAchievements"); }
void FakeGameServices::SaveGameState(int64_t playTimeMs, const std::string& data) {
    Record("SaveGameState", playTimeMs, data);
    // Silent leaves cloudSave untouched and sends nothing, which lets a test play a save that
    // never gets confirmed.
    if (saveAnswer == Answer::Silent) return;
    cloudSave = std::make_pair(playTimeMs, data);
    send_("GameCenterSaveComplete", "");
}
void FakeGameServices::LoadGameStateAsync() {
    Record("LoadGameStateAsync");
    if (loadAnswer == Answer::Silent) return;
    if (!cloudSave) {
        send_("SendGameStateNotFound", "");
        return;
    }
    send_("SendGameStateLoad",
          json{{"playtime", cloudSave->first}, {"data", cloudSave->second}}.dump());
}
void FakeGameServices::DeleteGameState() {
    Record("DeleteGameState");
    // The next load then answers "SendGameStateNotFound", unless loadAnswer is Silent.
    cloudSave.reset();
}
void FakeGameServices::EventIncrement(const std::string& id, int32_t count) {
    Record("EventIncrement", id, count);
}

} // namespace platform
