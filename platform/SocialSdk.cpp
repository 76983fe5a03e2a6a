/*
 * Answers social SDK calls from a local account file and from memory. The login with read
 * permissions loads the player and friends from the file; the publish login and the graph requests
 * are refused until it has succeeded. Graph answers are JSON text built from the account, the
 * granted permissions and the stored score. App events and purchases become text lines in one
 * list. Callbacks run before the method that took them returns.
 */
#include "platform/SocialSdk.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Parse.h"
#include "platform/Files.h"

namespace platform {

using nlohmann::json;

namespace {

// A missing member and one that is not a text both give the empty text, so an id written as the
// number 5 counts as no id.
std::string Text(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Describe(const SocialEventParams& params) {
    json out = json::object();
    // Visiting the value writes it with its own JSON type, so numbers stay unquoted; without
    // parameters the result is "{}".
    for (const auto& [key, value] : params)
        std::visit([&, &k = key](const auto& v) { out[k] = v; }, value);
    return out.dump();
}

} // namespace

DesktopSocialSdk::DesktopSocialSdk(std::string folder)
    : folder_(folder.empty() ? engine::Application::persistentDataPath() : std::move(folder)) {}

void DesktopSocialSdk::Init(std::function<void()> onInitComplete) {
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void DesktopSocialSdk::ActivateApp() { events_.push_back("ActivateApp"); }

// No install campaign reaches this machine: the deferred link is always empty.
void DesktopSocialSdk::FetchDeferredAppLinkData(std::function<void(const std::string&)> callback) {
    if (callback) callback("");
}

// Every check comes before the first assignment, so a failed read leaves the player and friends of
// an earlier login untouched.
bool DesktopSocialSdk::ReadAccount(std::string& error) {
    const std::string path = folder_ + "/" + ACCOUNT_FILE;
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        error = "no local social account (" + path + ")";
        return false;
    }
    // With exceptions off, malformed text gives a discarded value. That is not an object, so it
    // ends in the same error as a missing player.
    const json j = json::parse(*text, nullptr, false);
    const auto player = j.is_object() ? j.find("player") : j.end();
    if (player == j.end() || !player->is_object() || Text(*player, "id").empty()) {
        error = "the local social account has no player id";
        return false;
    }
    playerId_ = Text(*player, "id");
    playerName_ = Text(*player, "name");
    // Logging in again rereads the file; without this each friend would be listed twice.
    friends_.clear();
    if (const auto list = j.find("friends"); list != j.end() && list->is_array()) {
        for (const json& f : *list) {
            // One entry without an id is skipped and the rest of the list still loads.
            if (!f.is_object() || Text(f, "id").empty()) continue;
            Friend entry{Text(f, "id"), Text(f, "name"), 0, Text(f, "picture")};
            // Only a whole number counts: 12.5 or "12" leaves the best score at 0.
            if (const auto best = f.find("best"); best != f.end() && best->is_number_integer())
                entry.best = static_cast<int32_t>(best->get<int64_t>());
            friends_.push_back(std::move(entry));
        }
    }
    return true;
}

// Keeps each permission once, in the order first granted: a, b and then b, c gives a, b, c.
void DesktopSocialSdk::Grant(const std::vector<std::string>& perms) {
    for (const std::string& p : perms) {
        if (std::find(granted_.begin(), granted_.end(), p) == granted_.end()) granted_.push_back(p);
    }
}

void DesktopSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& perms,
                                                LoginCallback callback) {
    SocialLoginResult result;
    // A failed read reports its error but does not end a login that already exists.
    if (ReadAccount(result.error)) {
        loggedIn_ = true;
        Grant(perms);
    }
    if (callback) callback(result);
}

void DesktopSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& perms,
                                                   LoginCallback callback) {
    SocialLoginResult result;
    if (loggedIn_)
        Grant(perms);
    else
        result.error = "not logged in";
    if (callback) callback(result);
}

// The stored score is kept, so it is there again after the next login.
void DesktopSocialSdk::LogOut() {
    loggedIn_ = false;
    granted_.clear();
}

std::optional<SocialAccessToken> DesktopSocialSdk::CurrentAccessToken() const {
    if (!loggedIn_) return std::nullopt;
    return SocialAccessToken{playerId_, ACCESS_TOKEN};
}

std::string DesktopSocialSdk::FriendsScores() const {
    struct Row {
        int32_t score;
        std::string id;
        std::string name;
    };
    std::vector<Row> rows;
    // The player is always listed, with 0 when no score is stored, and goes in first for the sake
    // of ties.
    rows.push_back({storedScore_.value_or(0), playerId_, playerName_});
    for (const Friend& f : friends_) rows.push_back({f.best, f.id, f.name});
    // The stable sort keeps the player ahead of a friend with the same score: a player at 50 with
    // friends at 80 and 50 comes second.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.score > b.score; });
    json data = json::array();
    for (const Row& r : rows)
        data.push_back({{"score", r.score}, {"user", {{"name", r.name}, {"id", r.id}}}});
    return json{{"data", data}}.dump();
}

void DesktopSocialSdk::GraphRequest(const std::string& path, SocialHttpMethod method,
                                    const std::map<std::string, std::string>& params,
                                    GraphCallback callback) {
    // The order of the branches matters: "/me/scores" also ends with "/scores", so it has to be
    // matched before the suffix test that returns the whole friends list. The login test comes
    // first, so no path is answered without one.
    SocialGraphResult result;
    if (!loggedIn_) {
        result.error = "not logged in";
    } else if (path == "/me") {
        result.rawText = json{{"id", playerId_}, {"name", playerName_}}.dump();
    } else if (path == "/me/permissions") {
        json data = json::array();
        for (const std::string& p : granted_)
            data.push_back({{"permission", p}, {"status", "granted"}});
        result.rawText = json{{"data", data}}.dump();
    } else if (path == "/me/scores" && method == SocialHttpMethod::Get) {
        json data = json::array();
        // With no score stored the list is empty, unlike the friends list, which then shows the
        // player with 0.
        if (storedScore_) data.push_back({{"score", *storedScore_}});
        result.rawText = json{{"data", data}}.dump();
    } else if (path == "/me/scores") {
        const auto score = params.find("score");
        int64_t value = 0;
        if (score == params.end() || !engine::TryParse(score->second, value)) {
            result.error = "no score";
        } else {
            // The newest score replaces the old one even when it is lower: 80 and then 50 leaves
            // 50.
            storedScore_ = static_cast<int32_t>(value);
            result.rawText = R"({"success":true})";
        }
    } else if (path.ends_with("/scores")) {
        result.rawText = FriendsScores();
    } else {
        result.error = "unknown graph path " + path;
    }
    if (callback) callback(result);
}

void DesktopSocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                   const SocialEventParams& params) {
    std::string line = name;
    // std::to_string writes six decimals, so an event "level" with 2.5 and no parameters becomes
    // "level 2.500000 {}".
    if (valueToSum) line += " " + std::to_string(*valueToSum);
    events_.push_back(line + " " + Describe(params));
}

void DesktopSocialSdk::LogPurchase(double amount, const std::string& currency,
                                   const SocialEventParams& params) {
    events_.push_back("purchase " + std::to_string(amount) + " " + currency + " " +
                      Describe(params));
}

// Searches the friends only, so the player's own id gives the empty text, as does a friend without
// a picture.
std::string DesktopSocialSdk::PictureSource(const std::string& userId) const {
    for (const Friend& f : friends_) {
        if (f.id != userId || f.picture.empty()) continue;
        // Absolute paths and web addresses are returned unchanged; anything else is taken relative
        // to the account's folder, so "pics/a.png" in "data" becomes "data/pics/a.png".
        if (f.picture.starts_with('/') || f.picture.starts_with("http://") ||
            f.picture.starts_with("https://"))
            return f.picture;
        return folder_ + "/" + f.picture;
    }
    return "";
}

} // namespace platform
