#include "monetisation/Facebook.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Parse.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "engine/WebRequest.h"
#include "platform/Files.h"
#include "services/GameMetrics.h"
#include "services/Log.h"
#include "services/PlatformServices.h"

namespace MarrowgateUtils {

using nlohmann::json;
using platform::SocialGraphResult;
using platform::SocialHttpMethod;
using platform::SocialLoginResult;

namespace {

constexpr long PICTURE_TIMEOUT_SECONDS = 20;
constexpr int32_t DEFAULT_PICTURE_SIZE = 128;

bool Failed(const std::string& error) { return !error.empty(); }

// An id as one path segment: letters, digits and "-._~" as they are, the rest %-escaped.
std::string EscapePathPart(const std::string& text) {
    // Each escaped byte becomes two hex digits, high half first: "/" is 0x2F, so indices 2 and 15
    // give "%2F". The loop reads unsigned chars, since a negative value would be out of range for
    // both isalnum and the table.
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// Digits with an optional sign, blanks around allowed.
bool ReadsAsInteger(const std::string& text, int64_t& out) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t\r\n");
    // For " +42 " the first and last non-blank positions are 1 and 3, so the core is "+42", and
    // "42" once the sign is off. Only one plus is removed; "++5" still starts with one and is
    // refused.
    std::string_view core(text.data() + first, last - first + 1);
    if (core.starts_with('+')) core.remove_prefix(1);
    return !core.empty() && core.front() != '+' && engine::TryParse(core, out);
}

engine::Sprite StartingPicture() {
    engine::Sprite sprite;
    sprite.shape = engine::SpriteShape::Ellipse;
    sprite.size = {DEFAULT_PICTURE_SIZE, DEFAULT_PICTURE_SIZE};
    return sprite;
}

} // namespace

FacebookSdkService::FacebookSdkService()
    : FacebookSdkService(std::make_unique<platform::DesktopSocialSdk>(), Host{}) {
    // The platform-services object exists before the hub makes its services.
    if (auto* scene = engine::FindObjectOfType<PlatformServices>()) {
        // The reference is looked up again at each message, so a message sent after the scene
        // object is gone is dropped. If no such object is found here, `send` stays empty and
        // `routines` null, which the methods below check for.
        engine::Ref<PlatformServices> ref(scene);
        host_.send = [ref](const std::string& handler, const std::string& text) {
            if (PlatformServices* target = ref.get()) target->HandleMessage(handler, text);
        };
        host_.routines = scene;
    }
}

FacebookSdkService::FacebookSdkService(std::unique_ptr<platform::ISocialSdk> sdk, Host host)
    : sdk_(std::move(sdk)), host_(std::move(host)), defaultPicture_(StartingPicture()) {}

// Without a routine host the routine is dropped, and with it whatever it would have done: account
// messages, the publish request after its delay, picture loads.
void FacebookSdkService::Start(engine::Routine routine) {
    if (host_.routines != nullptr) host_.routines->StartRoutine(std::move(routine));
}

std::vector<std::string> FacebookSdkService::GetPermissionList(const std::string& list) {
    std::vector<std::string> names;
    size_t from = 0;
    // For "a,b" the comma at 1 yields "a" and moves the start to 2, and the rest, "b", is added
    // after the loop. Names are not trimmed, and an empty list yields one empty name, so the
    // result is never empty.
    for (size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1)
        names.push_back(list.substr(from, comma - from));
    names.push_back(list.substr(from));
    return names;
}

// Compares with the list PermissionsResult() stored last, not with the SDK. A player with a valid
// token therefore fails this check until that answer has come.
bool FacebookSdkService::HaveAllPermissions(const std::vector<std::string>& perms) const {
    if (!sdk_->IsLoggedIn() || !sdk_->CurrentAccessToken()) return false;
    for (const std::string& p : perms) {
        if (std::find(permissions.begin(), permissions.end(), p) == permissions.end()) return false;
    }
    return true;
}

// --- Login and permissions ---

void FacebookSdkService::Login() {
    Log::d("Start Facebook login");
    // Data of an earlier login must not be readable while the new one is under way;
    // UserDataResult() fills it again.
    userData.clear();
    sdk_->LogInWithReadPermissions(GetPermissionList(readPermissions),
                                   [this](const SocialLoginResult& r) { LoginDone(r, false); });
}

// Login() asks for `readPermissions`, but only those in `readPermissionsMin` are required here, so
// refusing one that is only in the longer list does not undo the login.
bool FacebookSdkService::IsLoggedIn() const {
    return sdk_->IsLoggedIn() && HaveAllPermissions(GetPermissionList(readPermissionsMin));
}

// Also called by UserDataResult() when the answer is empty or reports an error. The stored
// permission list stays, which is why its readers test the login and the token first.
void FacebookSdkService::Logout() {
    userData.clear();
    sdk_->LogOut();
    engine::Trace::Emit("SocialLogout");
    InformAccountUpdate();
}

std::string FacebookSdkService::GetUserId() const {
    if (!sdk_->IsLoggedIn()) return "";
    const auto token = sdk_->CurrentAccessToken();
    return token ? token->userId : "";
}

bool FacebookSdkService::HavePublishPermissions() const {
    return HaveAllPermissions(GetPermissionList(publishPermissions));
}

std::vector<std::string> FacebookSdkService::GetPermissions() const {
    if (!sdk_->IsLoggedIn() || !sdk_->CurrentAccessToken()) return {};
    return permissions;
}

// Cancellation is tested first; after that the SDK's own login state decides, and the result's
// error text is only logged. The cancelled and failed branches inform the host directly, while a
// success does so at the end of the request chain.
void FacebookSdkService::LoginDone(const SocialLoginResult& result, bool askToPublish) {
    if (result.cancelled) {
        Log::d("Facebook login cancelled.");
        engine::Trace::Emit("SocialLogin", {{"result", "cancelled"}});
        InformAccountUpdate();
    } else if (sdk_->IsLoggedIn()) {
        Log::d("Facebook login ok!, askToPublish={0}", askToPublish ? "True" : "False");
        engine::Trace::Emit("SocialLogin", {{"result", "ok"}});
        // Both ways reach UpdateUserData(): the publish request calls it once its own result is
        // in, so it is not called here as well.
        if (askToPublish)
            Start(DelayRequestPublishPermission());
        else
            UpdateUserData();
    } else {
        Log::e("Facebook login error! {0}", result.error);
        engine::Trace::Emit("SocialLogin", {{"result", "error"}});
        InformAccountUpdate();
    }
}

void FacebookSdkService::AskPublishPermissions() {
    // A player who already counts as logged in goes straight to the publish request. Others log in
    // first, and the `true` passed to LoginDone() brings them to the same routine.
    if (IsLoggedIn()) {
        Start(DelayRequestPublishPermission());
        return;
    }
    sdk_->LogInWithReadPermissions(GetPermissionList(readPermissions),
                                   [this](const SocialLoginResult& r) { LoginDone(r, true); });
}

engine::Routine FacebookSdkService::DelayRequestPublishPermission() {
    co_await engine::WaitForSeconds(1.0f);
    RequestPublishPermission();
}

void FacebookSdkService::RequestPublishPermission() {
    Log::d("Requesting Facebook publish permission");
    sdk_->LogInWithPublishPermissions(
        GetPermissionList(publishPermissions),
        [this](const SocialLoginResult& r) { PublishPermissionResult(r); });
}

void FacebookSdkService::PublishPermissionResult(const SocialLoginResult& result) {
    if (result.cancelled)
        Log::d("Facebook publish permission cancelled.");
    else if (Failed(result.error))
        Log::e("Facebook publish permission error! {0}", result.error);
    else
        Log::d("Facebook publish permission given.");
    // Runs after a refusal or an error too. What was really granted is learned from the
    // permissions request at the end of this chain, not from this result.
    UpdateUserData();
}

void FacebookSdkService::UpdateUserData() {
    Log::d("Requesting Facebook user data");
    sdk_->GraphRequest("/me", SocialHttpMethod::Get, {{"fields", userFields}},
                       [this](const SocialGraphResult& r) { UserDataResult(r); });
}

void FacebookSdkService::UserDataResult(const SocialGraphResult& result) {
    Log::d("Got Facebook user data result");
    // Stored before it is checked; the failing branches below go through Logout(), which clears it
    // again and informs the host.
    userData = result.rawText;
    if (userData.empty()) {
        Log::d("Facebook, empty user data result");
        Logout();
        return;
    }
    const json answer = json::parse(userData, nullptr, false);
    // Text that is not a JSON object passes the error test, yields no address, and still goes on
    // to the permissions request.
    const bool isObject = answer.is_object();
    if (isObject && answer.contains("error")) {
        // An answer that reports an error is not trusted with the player's address.
        Log::d("Facebook error: {0}", answer["error"].dump());
        Logout();
        return;
    }
    if (isObject) {
        const auto email = answer.find("email");
        if (email != answer.end() && email->is_string() && host_.send)
            host_.send("SendSetUserEmail", email->get<std::string>());
    }
    Log::d("Requesting currect Facebook permissions");
    // Asked only after the user data is in, so by the time the host hears of the account both the
    // data and the permissions are set.
    sdk_->GraphRequest("/me/permissions", SocialHttpMethod::Get, {},
                       [this](const SocialGraphResult& r) { PermissionsResult(r); });
}

void FacebookSdkService::PermissionsResult(const SocialGraphResult& result) {
    Log::d("Got Facebook permisssion info result");
    const json answer = json::parse(result.rawText, nullptr, false);
    // Cleared before the answer is examined, so an unreadable one leaves no permissions.
    // IsLoggedIn() is then false, as at least one name is always required.
    permissions.clear();
    // end() stands for "no list" both when the answer is not an object and when the key is
    // missing, so one comparison covers both cases.
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (data != answer.end() && data->is_array()) {
        for (const json& e : *data) {
            if (!e.is_object()) continue;
            const auto name = e.find("permission");
            const auto status = e.find("status");
            if (name == e.end() || status == e.end() || !name->is_string()) continue;
            // The answer can also list permissions the player declined; these are left out.
            if (*status == "granted") permissions.push_back(name->get<std::string>());
        }
    }
    InformAccountUpdate();
}

// Each call starts a routine of its own, so two calls close together give two messages. The host
// reads the account state about a second after the change, not during the SDK's callback.
void FacebookSdkService::InformAccountUpdate() { Start(DelayInformAccountUpdate()); }

engine::Routine FacebookSdkService::DelayInformAccountUpdate() {
    co_await engine::WaitForSeconds(1.0f);
    if (host_.send) host_.send("SendFacebookAccountUpdate", "");
}

// --- Scores ---

void FacebookSdkService::SubmitScore(int32_t score) {
    Log::d("Facebook score submit {0}", score);
    if (!HaveAllPermissions(GetPermissionList(publishPermissions))) return;
    // The stored score is fetched first, and CheckScore() posts the new one only if it is higher.
    sdk_->GraphRequest("/me/scores", SocialHttpMethod::Get, {},
                       [this, score](const SocialGraphResult& r) { CheckScore(r, score); });
}

void FacebookSdkService::CheckScore(const SocialGraphResult& result, int32_t score) {
    if (Failed(result.error)) {
        Log::e("Facebook get own score error! {0}", result.error);
        // On an error the score is not posted, and the host receives an empty score list.
        SendScores(nullptr);
        return;
    }
    json answer = json::parse(result.rawText, nullptr, false);
    // An unreadable answer is treated as one without a stored score, which means the new score is
    // sent.
    if (!answer.is_object()) answer = json::object();
    if (NeedToSendScoreToFacebook(answer, score)) DoSendScore(score);
}

// Answers false only when a stored whole-number score is found and is at least as high as the new
// one. With 500 stored, 500 is not sent and 501 is. A missing list, an empty one or an entry of
// another form means send.
bool FacebookSdkService::NeedToSendScoreToFacebook(const json& dict, int32_t score) {
    const auto data = dict.find("data");
    if (data == dict.end() || !data->is_array() || data->empty()) return true;
    const json& first = data->front();
    if (!first.is_object() || !first.contains("score")) return true;
    const json& stored = first["score"];
    if (!stored.is_number_integer()) return true;
    const auto current = static_cast<int32_t>(stored.get<int64_t>());
    Log::d("Current facebook score is {0}, testing to send {1}", current, score);
    if (current < score) return true;
    Log::d("Current facebook score greater, will not send...");
    return false;
}

void FacebookSdkService::DoSendScore(int32_t score) {
    sdk_->GraphRequest("/me/scores", SocialHttpMethod::Post, {{"score", std::to_string(score)}},
                       &FacebookSdkService::SubmitScoreDone);
}

void FacebookSdkService::SubmitScoreDone(const SocialGraphResult& result) {
    if (Failed(result.error))
        Log::e("Facebook submit score error! {0}", result.error);
    else
        Log::d("Submited score to Facebook.");
}

void FacebookSdkService::SendScores(const json* scores) {
    // The nested braces build a JSON object from key and value pairs. A null `scores` becomes an
    // empty array, so the receiver finds both keys in either case.
    const json message{{"leaderboard", LEADERBOARD_ID},
                       {"scores", scores != nullptr ? *scores : json::array()}};
    if (host_.send) host_.send("SendLeaderboardScores", message.dump());
}

void FacebookSdkService::GetLeaderboardScores(int32_t maxResults) {
    if (!IsLoggedIn()) {
        // An empty list is sent rather than nothing, so that whoever asked gets an answer.
        // GotScores() does the same for its failures.
        SendScores(nullptr);
        return;
    }
    sdk_->GraphRequest(
        std::string("/") + APP_ID + "/scores", SocialHttpMethod::Get, {{"fields", "score"}},
        [this, maxResults](const SocialGraphResult& r) { GotScores(r, maxResults); });
}

void FacebookSdkService::GotScores(const SocialGraphResult& result, int32_t maxResults) {
    if (Failed(result.error)) {
        Log::e("Facebook get scores error! {0}", result.error);
        SendScores(nullptr);
        return;
    }
    const json answer = json::parse(result.rawText, nullptr, false);
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (data == answer.end() || !data->is_array()) {
        Log::e("Facebook get scores error! {0}", "the answer has no list of scores");
        SendScores(nullptr);
        return;
    }
    // Empty when there is no login or token; no row is then marked as the player's own, even one
    // with an empty id.
    const std::string own = GetUserId();
    bool selfSeen = false;
    json rows = json::array();
    int32_t i = 0;
    for (const json& entry : *data) {
        ++i;
        // An entry not of the documented form is skipped; it still holds its place.
        if (!entry.is_object()) continue;
        const auto score = entry.find("score");
        const auto user = entry.find("user");
        if (score == entry.end() || !score->is_number_integer() || user == entry.end() ||
            !user->is_object())
            continue;
        const auto name = user->find("name");
        const auto id = user->find("id");
        if (name == user->end() || !name->is_string() || id == user->end() || !id->is_string())
            continue;
        auto value = static_cast<int32_t>(score->get<int64_t>());
        const bool isSelf = !own.empty() && id->get<std::string>() == own;
        if (isSelf) {
            // The player's own row shows the best score known to the game instead of the
            // network's. Rows are not sorted again, so its rank is still its place in the answer.
            value = gameMetrics != nullptr ? gameMetrics->GetMaxScoreAchieved() : 0;
            selfSeen = true;
        }
        // The last place is held back for the player. With a maximum of 5 and the player in place
        // 9, rows 1 to 4 and 9 are sent; with the player in place 2, rows 1 to 5. If the player is
        // not in the list, 4 rows are sent.
        if (i < maxResults || (i == maxResults && selfSeen) || isSelf) {
            rows.push_back(
                {{"rank", i}, {"name", *name}, {"score", value}, {"self", isSelf}, {"fbid", *id}});
        }
    }
    // Counts every entry of the answer, including those skipped or cut off above.
    if (gameMetrics != nullptr) gameMetrics->SetFacebookFriends(static_cast<int32_t>(data->size()));
    SendScores(&rows);
}

// --- Profile pictures ---

std::string FacebookSdkService::PictureUrl(const std::string& id, int32_t width,
                                           int32_t height) const {
    return graphUrl + "/" + EscapePathPart(id) + "/picture?width=" + std::to_string(width) +
           "&height=" + std::to_string(height);
}

std::shared_ptr<engine::Sprite> FacebookSdkService::GetProfilePicture(const std::string& id) {
    if (const auto it = profilePicsCache.find(id); it != profilePicsCache.end()) return it->second;
    // A copy, so that loading a picture changes this sprite and not the default one that later
    // requests start from.
    auto tex = std::make_shared<engine::Sprite>(defaultPicture_);
    // Returned without being cached, so asking again after a login starts a real load.
    if (!sdk_->IsLoggedIn()) return tex;
    const auto width = static_cast<int32_t>(tex->size.x > 0 ? tex->size.x : DEFAULT_PICTURE_SIZE);
    const auto height = static_cast<int32_t>(tex->size.y > 0 ? tex->size.y : DEFAULT_PICTURE_SIZE);
    // Cached before the load starts: a second request for the same id meanwhile gets this same
    // sprite and starts no second download.
    profilePicsCache[id] = tex;
    Start(LoadProfilePicture(id, tex, width, height));
    return tex;
}

engine::Routine FacebookSdkService::LoadProfilePicture(std::string id,
                                                       std::shared_ptr<engine::Sprite> tex,
                                                       int32_t width, int32_t height) {
    // Three cases follow. A local path is used as it is, a web address is downloaded without the
    // token, and an empty answer means the network's own picture address.
    std::string source = sdk_->PictureSource(id);
    const bool fromWeb =
        source.empty() || source.starts_with("http://") || source.starts_with("https://");
    if (!fromWeb) {
        if (!std::filesystem::is_regular_file(source)) {
            Log::e("Profile picture {0} not found", source);
            co_return;
        }
        // The sprite is shared with the cache and with everyone who asked for it, so setting these
        // two fields is what makes the picture appear there.
        tex->shape = engine::SpriteShape::Image;
        tex->imagePath = source;
        co_return;
    }
    std::vector<std::string> headers;
    if (source.empty()) {
        // The network's own endpoint takes the token, in a header so no log or proxy keeps it.
        source = PictureUrl(id, width, height);
        // Added only for the network's own endpoint; an address supplied by the SDK must not
        // receive the player's token.
        if (const auto token = sdk_->CurrentAccessToken())
            headers.push_back("Authorization: Bearer " + token->tokenString);
    }
    std::unique_ptr<engine::WebRequest> request =
        engine::WebRequest::Get(source, headers, PICTURE_TIMEOUT_SECONDS);
    co_await *request;
    // After a failure the sprite is left untouched and keeps showing the starting ellipse.
    if (!request->error().empty()) {
        Log::e("{0}", request->error());
        co_return;
    }
    // The image goes to a file of its own, which the renderer loads as any other picture.
    const std::string path =
        engine::Application::persistentDataPath() + "/" + PICTURES_DIR + "/" + EscapePathPart(id);
    // The sprite is pointed at the file only once it has been written, so it never names a file
    // that could not be stored.
    if (!platform::WriteFileAtomic(path, request->text())) co_return;
    tex->shape = engine::SpriteShape::Image;
    tex->imagePath = path;
}

// --- Activation ---

void FacebookSdkService::ActivateApp() {
    // Calls made while the start is pending are dropped; InitDone() does the activation and the
    // link fetch for them.
    if (inInit_) return;
    if (!sdk_->IsInitialized()) {
        // Set before Init(): if the SDK called back at once, setting it afterwards would leave it
        // true and block every later activation.
        inInit_ = true;
        sdk_->Init([this] { InitDone(); });
        return;
    }
    sdk_->ActivateApp();
    if (deepLinkCallback_) sdk_->FetchDeferredAppLinkData(deepLinkCallback_);
}

void FacebookSdkService::InitDone() {
    inInit_ = false;
    sdk_->ActivateApp();
    // A session kept from an earlier run needs this too, because IsLoggedIn() depends on the
    // permission list that this chain fetches.
    if (sdk_->IsLoggedIn()) UpdateUserData();
    if (deepLinkCallback_) sdk_->FetchDeferredAppLinkData(deepLinkCallback_);
}

// --- Remote parameters ---

bool FacebookSdkService::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                               const std::string& value) {
    // `idx` marks the part of the path that names the parameter. False is returned for a path that
    // ends too early, an unknown name, or a value of the wrong type, and the fields then stay as
    // they were.
    if (idx >= path.size()) return false;
    std::string* field = nullptr;
    if (path[idx] == "read_permissions")
        field = &readPermissions;
    else if (path[idx] == "publish_permissions")
        field = &publishPermissions;
    else if (path[idx] == "user_fields")
        field = &userFields;
    if (field == nullptr) return false;
    const json j = json::parse(value, nullptr, false);
    // The value must be a JSON string, quotes included: "email" in quotes is accepted, the bare
    // word email is not. The new text is used from the next request on.
    if (!j.is_string()) {
        Log::e("facebook/{0}: the value is not a text", path[idx]);
        return false;
    }
    *field = j.get<std::string>();
    return true;
}

// --- App events ---

void FacebookSdkService::LevelAchieved(int32_t level, int32_t score) {
    sdk_->LogAppEvent("fb_mobile_level_achieved", std::nullopt,
                      {{"fb_level", int64_t{level}}, {"marrowgate_score", int64_t{score}}});
}

void FacebookSdkService::LogPurchase(const std::string& sku, float price,
                                     const std::string& currency) {
    sdk_->LogPurchase(price, currency, {{"marrowgate_sku", sku}});
}

void FacebookSdkService::SpentCredits(const std::string& gemType, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    sdk_->LogAppEvent(SPENT_CREDITS_EVENT, amount,
                      {{"marrowgate_currency", gemType},
                       {"marrowgate_itemtype", itemType},
                       {"marrowgate_sku", itemId}});
}

void FacebookSdkService::LogEnterScreenEvent(const std::string& screenClass,
                                             const std::string& screenName) {
    sdk_->LogAppEvent("EnterScreen", 1.0,
                      {{"ScreenClass", screenClass}, {"ScreenName", screenName}});
}

void FacebookSdkService::LogAppEvent(const std::string& cat, const std::string& action,
                                     const std::string& label, const std::string& val,
                                     const std::map<std::string, std::string>* extraParams) {
    platform::SocialEventParams params;
    // Keeps each key once: a repeated key replaces the value in its old position. Extra parameters
    // are added last and so win; an extra "action" overrides the argument of that name.
    auto set = [&params](const std::string& key, platform::SocialEventValue value) {
        for (auto& [k, v] : params) {
            if (k == key) {
                v = std::move(value);
                return;
            }
        }
        params.emplace_back(key, std::move(value));
    };
    if (!action.empty()) set("action", action);
    if (!label.empty()) set("label", label);
    if (!val.empty()) set("value", val);
    if (extraParams != nullptr) {
        for (const auto& [key, value] : *extraParams) {
            int64_t number = 0;
            // Only extras are turned into numbers: an extra of "12" is logged as the number 12,
            // while "12" passed as `val` stays text.
            if (ReadsAsInteger(value, number))
                set(key, number);
            else
                set(key, value);
        }
    }
    sdk_->LogAppEvent(cat, 1.0, params);
}

// --- Stand-ins without the SDK ---

FacebookDummy::FacebookDummy()
    : FacebookDummy([](const std::string& handler, const std::string& text) {
          // The target is searched for at every message, so nothing is held that could go stale.
          // Only the first object with the expected name receives it; without one the message is
          // dropped.
          for (PlatformServices* target : engine::FindObjectsOfType<PlatformServices>()) {
              if (target->gameObject()->name() == PlatformServices::OBJECT_NAME) {
                  target->HandleMessage(handler, text);
                  return;
              }
          }
      }) {}

FacebookDummy::FacebookDummy(platform::MessageSender send) : send_(std::move(send)) {}

// Sent within the call itself, unlike the real service, which waits a second; a caller of Login()
// or Logout() may get the message before the call returns.
void FacebookDummy::InformAccountUpdate() {
    if (send_) send_("SendFacebookAccountUpdate", "");
}

void FacebookDummy::Login() {
    Log::d("MarrowgateUtils.FacebookDummy::Login()");
    loggedIn = true;
    InformAccountUpdate();
}

void FacebookDummy::Logout() {
    Log::d("MarrowgateUtils.FacebookDummy::Logout()");
    loggedIn = false;
    InformAccountUpdate();
}

void FacebookDummy::GetLeaderboardScores(int32_t maxResults) {
    struct Row {
        std::string name;
        int32_t score;
        bool self;
    };
    std::vector<Row> rows{{"Ilse Farrow", 999999999, false},
                          {"Bram Oakley", 999999988, false},
                          {"You", 999999977, true}};
    // Starts at 3 because three fixed rows exist already: a maximum of 10 adds seven more, and one
    // below 3 still gives three rows.
    for (int32_t i = 3; i < maxResults; ++i)
        rows.push_back({"Facebook " + std::to_string(i), engine::Random::Range(1, 1000), false});
    // The fixed scores lie far above the random ones, which are at most 1000, so the player's row
    // always ends up third. Ties keep their order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.score > b.score; });
    json scores = json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ranks start at 1 and follow the sorted order. The rows carry no "fbid", which the real
        // service does include.
        scores.push_back({{"rank", static_cast<int64_t>(i + 1)},
                          {"name", rows[i].name},
                          {"score", rows[i].score},
                          {"self", rows[i].self}});
    }
    if (send_)
        send_("SendLeaderboardScores",
              json{{"leaderboard", FacebookSdkService::LEADERBOARD_ID}, {"scores", scores}}.dump());
}

std::shared_ptr<engine::Sprite> FacebookDummy::GetProfilePicture(const std::string&) {
    // A plain filled rectangle: the picture's graphic colours it.
    return std::make_shared<engine::Sprite>();
}

void FacebookDummy::ActivateApp() { Log::d("MarrowgateUtils.FacebookDummy::ActivateApp()"); }

void FacebookDummy::LevelAchieved(int32_t level, int32_t score) {
    Log::d("MarrowgateUtils.FacebookDummy::LevelAchieved({0}, {1})", level, score);
}

void FacebookDummy::LogPurchase(const std::string& sku, float price, const std::string& currency) {
    Log::d("MarrowgateUtils.FacebookDummy::LogPurchase({0}, {1}, {2})", sku, price, currency);
}

void FacebookDummy::SpentCredits(const std::string& gemType, float amount,
                                 const std::string& itemType, const std::string& itemId) {
    Log::d("MarrowgateUtils.FacebookDummy::SpentCredits({0}, {1}, {2}, {3})", gemType, amount,
           itemType, itemId);
}

void FacebookDummy::LogEnterScreenEvent(const std::string& screenClass,
                                        const std::string& screenName) {
    Log::d("MarrowgateUtils.FacebookDummy::LogEnterScreenEvent({0})",
           screenClass + "/" + screenName);
}

void FacebookDummy::LogAppEvent(const std::string& cat, const std::string& action,
                                const std::string& label, const std::string& val,
                                const std::map<std::string, std::string>* extraParams) {
    // Only tells whether extra parameters were passed; their contents are not logged.
    const char* extra = extraParams != nullptr ? "extra params" : "null";
    Log::d("MarrowgateUtils.FacebookDummy::LogAppEvent({0}, {1}, {2}, {3}, {4})", cat, action,
           label, val, extra);
}

void FacebookDummy::LogAppEvent(const std::string& cat, const std::string& action,
                                const std::string& label, const std::string& val) {
    Log::d("MarrowgateUtils.FacebookDummy::LogAppEvent({0}, {1}, {2}, {3})", cat, action, label,
           val);
}

// The callback is not kept, so it is never called.
void FacebookDummy::SetDeepLinkCallback(std::function<void(const std::string&)>) {
    Log::d("MarrowgateUtils.FacebookDummy::SetDeepLinkCallback() callback set");
}

} // namespace MarrowgateUtils
