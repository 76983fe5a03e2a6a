/*
 * Declares one social network service through two interfaces, and three classes that each
 * implement both: one over the SDK, one simulated and one inert. Game code is meant to hold
 * IFacebook, while the service library holds IFacebookInternal and reaches the other through
 * GetPublicInterface, which returns the same object in all three classes. Requests such as login
 * or a leaderboard query return void, so their outcome arrives later as a text message to a named
 * handler or shows up in the getters. The SDK class sends its messages and runs its timed steps
 * through a Host, and the simulated one sends through a MessageSender.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UIGraphics.h"
#include "platform/MessageQueue.h"
#include "platform/SocialSdk.h"

namespace engine {
class Component;
}

namespace MarrowgateUtils {

class GameMetrics;

// The social network service as the game sees it.
class IFacebook {
public:
    // Both interfaces have a virtual destructor because the implementing classes inherit from
    // both, so an owner may delete the object through either pointer.
    virtual ~IFacebook() = default;
    // Returns no result: a caller has to ask IsLoggedIn afterwards, since a login can fail or
    // still be in progress when this returns.
    virtual void Login() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void Logout() = 0;
    // A non-empty id does not prove a login. FacebookNull returns a fixed id while its IsLoggedIn
    // stays false, so test IsLoggedIn first.
    virtual std::string GetUserId() const = 0;
    virtual std::string GetUserData() const = 0;
    virtual bool HavePublishPermissions() const = 0;
    virtual void AskPublishPermissions() = 0;
    // Posts the score to the player's scores when publishing is allowed; nothing otherwise.
    virtual void SubmitScore(int32_t score) = 0;
    // Answered by one "SendLeaderboardScores" message for "leaderboard.facebook".
    virtual void GetLeaderboardScores(int32_t maxResults) = 0;
    virtual std::vector<std::string> GetPermissions() const = 0;
    // At once; the picture is filled in when it arrives.
    virtual std::shared_ptr<engine::Sprite> GetProfilePicture(const std::string& id) = 0;
    virtual void SetDefaultProfilePicture(const engine::Sprite& tex) = 0;
};

// The service library's own view of it.
class IFacebookInternal {
public:
    virtual ~IFacebookInternal() = default;
    // Remote values under "facebook/".
    virtual bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                       const std::string& value) = 0;
    // The pointer is another view of this same object, not a new one: do not delete it, and do not
    // keep it beyond the object's life.
    virtual IFacebook* GetPublicInterface() = 0;
    virtual void SetGameMetrics(GameMetrics* metrics) = 0;
    virtual void SetDeepLinkCallback(std::function<void(const std::string&)> callback) = 0;
    virtual void ActivateApp() = 0;
    // Has the same signature as IFacebook::SubmitScore, so a single override in an implementing
    // class answers calls through both interfaces. Changing one signature alone would split them.
    virtual void SubmitScore(int32_t score) = 0;
    // App events the analytics driver reports; `extraParams` may be null.
    virtual void LogEnterScreenEvent(const std::string& screenClass,
                                     const std::string& screenName) = 0;
    virtual void LogAppEvent(const std::string& cat, const std::string& action,
                             const std::string& label, const std::string& val,
                             const std::map<std::string, std::string>* extraParams) = 0;
    virtual void LogPurchase(const std::string& sku, float price, const std::string& currency) = 0;
    virtual void SpentCredits(const std::string& gemType, float amount, const std::string& itemType,
                              const std::string& itemId) = 0;
    virtual void LevelAchieved(int32_t level, int32_t score) = 0;
};

// The social network through its SDK: login with read and publish permissions, the user's data
// and permissions, scores, friends' scores, profile pictures and app events.
class FacebookSdkService final : public IFacebookInternal, public IFacebook {
public:
    static constexpr const char* LEADERBOARD_ID = "leaderboard.facebook";
    static constexpr const char* APP_ID = "1748390215526314";
    // Only the starting value: each service copies it into graphUrl, which can then be changed for
    // that object.
    static constexpr const char* GRAPH_URL = "https://graph.facebook.com";
    static constexpr const char* SPENT_CREDITS_EVENT = "fb_mobile_spent_credits";
    // Pictures fetched from an address are kept here, in the data folder.
    static constexpr const char* PICTURES_DIR = "social_pictures";

    // Where the service's messages go and its timed steps run: the platform-services object in
    // play, a test's stand-ins otherwise.
    struct Host {
        // A default-made Host leaves this empty, and calling an empty std::function throws
        // std::bad_function_call, so set it when building a Host by hand.
        std::function<void(const std::string& handler, const std::string& text)> send;
        // Not owned. The component has to stay alive while the service's routines run on it.
        engine::Component* routines = nullptr;
    };

    // Over the desktop SDK, sending to the scene's platform-services object.
    FacebookSdkService();
    // Takes over the SDK object, so the caller gives up its pointer. This is the way in for a test
    // with its own SDK and Host.
    FacebookSdkService(std::unique_ptr<platform::ISocialSdk> sdk, Host host);

    // --- IFacebook ---
    void Login() override;
    bool IsLoggedIn() const override;
    void Logout() override;
    std::string GetUserId() const override;
    // Returns a copy of the text as it stands now; a later update does not reach a string already
    // handed out.
    std::string GetUserData() const override { return userData; }
    bool HavePublishPermissions() const override;
    void AskPublishPermissions() override;
    void SubmitScore(int32_t score) override;
    void GetLeaderboardScores(int32_t maxResults) override;
    std::vector<std::string> GetPermissions() const override;
    std::shared_ptr<engine::Sprite> GetProfilePicture(const std::string& id) override;
    void SetDefaultProfilePicture(const engine::Sprite& tex) override { defaultPicture_ = tex; }

    // --- IFacebookInternal ---
    IFacebook* GetPublicInterface() override { return this; }
    void ActivateApp() override;
    void LevelAchieved(int32_t level, int32_t score) override;
    void LogPurchase(const std::string& sku, float price, const std::string& currency) override;
    void SpentCredits(const std::string& gemType, float amount, const std::string& itemType,
                      const std::string& itemId) override;
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    // Keeps the bare pointer without owning it, so the metrics object must outlive its use here or
    // be replaced by another call.
    void SetGameMetrics(GameMetrics* metrics) override { gameMetrics = metrics; }
    void LogEnterScreenEvent(const std::string& screenClass,
                             const std::string& screenName) override;
    void LogAppEvent(const std::string& cat, const std::string& action, const std::string& label,
                     const std::string& val,
                     const std::map<std::string, std::string>* extraParams) override;
    // Holds one callback at a time: a second call replaces the first, and an empty function
    // removes it.
    void SetDeepLinkCallback(std::function<void(const std::string&)> callback) override {
        deepLinkCallback_ = std::move(callback);
    }

    // Static because it needs nothing from the service. The permission fields below hold names
    // joined by commas, so "public_profile,user_friends" stands for two permissions.
    static std::vector<std::string> GetPermissionList(const std::string& list);
    // The picture address for `id`: the token goes in a header, never into the address.
    std::string PictureUrl(const std::string& id, int32_t width, int32_t height) const;

    // Empty until user data is stored. GetUserData hands this text out unchanged, so whatever is
    // written here is what the game sees.
    std::string userData;
    std::vector<std::string> permissions;
    // Starts equal to readPermissionsMin but is a separate string, so changing one leaves the
    // other as it was.
    std::string readPermissions = "public_profile,user_friends";
    std::string readPermissionsMin = "public_profile,user_friends";
    std::string publishPermissions = "publish_actions";
    std::string userFields = "id,name";
    std::string graphUrl = GRAPH_URL;
    // Null until SetGameMetrics is called, so check it before use.
    GameMetrics* gameMetrics = nullptr;

private:
    bool HaveAllPermissions(const std::vector<std::string>& perms) const;
    void LoginDone(const platform::SocialLoginResult& result, bool askToPublish);
    engine::Routine DelayRequestPublishPermission();
    engine::Routine DelayInformAccountUpdate();
    void RequestPublishPermission();
    void PublishPermissionResult(const platform::SocialLoginResult& result);
    void UpdateUserData();
    void UserDataResult(const platform::SocialGraphResult& result);
    void PermissionsResult(const platform::SocialGraphResult& result);
    void InformAccountUpdate();
    // The score travels along with the reply because no member stores it; two submissions under
    // way therefore cannot overwrite each other's value.
    void CheckScore(const platform::SocialGraphResult& result, int32_t score);
    static bool NeedToSendScoreToFacebook(const nlohmann::json& dict, int32_t score);
    void DoSendScore(int32_t score);
    static void SubmitScoreDone(const platform::SocialGraphResult& result);
    // Takes a pointer rather than a reference, so having no scores at all can be passed as null
    // and told apart from an empty list.
    void SendScores(const nlohmann::json* scores);
    // Like the score in CheckScore, the limit is passed along with the reply instead of being kept
    // in a member.
    void GotScores(const platform::SocialGraphResult& result, int32_t maxResults);
    // A routine can outlive the call that made it, so the id and the shared pointer come by value.
    // The routine's own share keeps the sprite alive even if the caller has dropped it.
    engine::Routine LoadProfilePicture(std::string id, std::shared_ptr<engine::Sprite> tex,
                                       int32_t width, int32_t height);
    void InitDone();
    void Start(engine::Routine routine);

    // Owned here. Members are destroyed in reverse order of declaration, so the SDK object goes
    // after the cache, the callback and the host below.
    std::unique_ptr<platform::ISocialSdk> sdk_;
    Host host_;
    // Keyed by the id. The map's share keeps a cached sprite alive for as long as its entry stays,
    // even when nobody else uses it.
    std::map<std::string, std::shared_ptr<engine::Sprite>> profilePicsCache;
    engine::Sprite defaultPicture_;
    // Empty until SetDeepLinkCallback is called, so test it before calling.
    std::function<void(const std::string&)> deepLinkCallback_;
    // An SDK initialisation is under way: a second activation waits for it.
    bool inInit_ = false;
};

// Works without the SDK: logs, simulates login and a friends' leaderboard. Only the factories
// the game does not use make it.
class FacebookDummy final : public IFacebookInternal, public IFacebook {
public:
    // Sends to the scene's platform-services object, within the call.
    FacebookDummy();
    explicit FacebookDummy(platform::MessageSender send);

    // --- IFacebook ---
    void Login() override;
    // Login state is this one flag; the user id and the publish permission are derived from it and
    // so cannot disagree with it.
    bool IsLoggedIn() const override { return loggedIn; }
    void Logout() override;
    std::string GetUserId() const override { return loggedIn ? "FACEBOOK_ID" : ""; }
    std::string GetUserData() const override { return ""; }
    // A simulated login brings publishing with it, which is why AskPublishPermissions has nothing
    // to do.
    bool HavePublishPermissions() const override { return loggedIn; }
    void AskPublishPermissions() override {}
    void SubmitScore(int32_t) override {}
    void GetLeaderboardScores(int32_t maxResults) override;
    // Stays empty even when HavePublishPermissions is true, so code that searches this list for a
    // permission name will not find it here.
    std::vector<std::string> GetPermissions() const override { return {}; }
    std::shared_ptr<engine::Sprite> GetProfilePicture(const std::string& id) override;
    void SetDefaultProfilePicture(const engine::Sprite&) override {}

    // --- IFacebookInternal ---
    IFacebook* GetPublicInterface() override { return this; }
    void ActivateApp() override;
    void LevelAchieved(int32_t level, int32_t score) override;
    void LogPurchase(const std::string& sku, float price, const std::string& currency) override;
    void SpentCredits(const std::string& gemType, float amount, const std::string& itemType,
                      const std::string& itemId) override;
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        // Reports each remote value as taken whatever its path, so an unknown name under
        // "facebook/" goes unnoticed with this class.
        return true;
    }
    void SetGameMetrics(GameMetrics*) override {}
    void LogEnterScreenEvent(const std::string& screenClass,
                             const std::string& screenName) override;
    void LogAppEvent(const std::string& cat, const std::string& action, const std::string& label,
                     const std::string& val,
                     const std::map<std::string, std::string>* extraParams) override;
    // An extra overload, not part of IFacebookInternal: it can be called on a FacebookDummy but
    // not through the interface pointer.
    void LogAppEvent(const std::string& cat, const std::string& action, const std::string& label,
                     const std::string& val);
    void SetDeepLinkCallback(std::function<void(const std::string&)> callback) override;

    // Public, so it can also be set directly; doing that skips whatever Login and Logout do
    // besides.
    bool loggedIn = false;

private:
    // At once, without the real service's wait.
    void InformAccountUpdate();

    platform::MessageSender send_;
};

// Does nothing at all; nothing makes it.
class FacebookNull final : public IFacebookInternal, public IFacebook {
public:
    // Leaves IsLoggedIn false and sends no message, so code that waits for a login to finish gets
    // no answer.
    void Login() override {}
    bool IsLoggedIn() const override { return false; }
    void Logout() override {}
    std::string GetUserId() const override { return "FACEBOOK_USER_ID"; }
    std::string GetUserData() const override { return ""; }
    bool HavePublishPermissions() const override { return false; }
    void AskPublishPermissions() override {}
    void SubmitScore(int32_t) override {}
    void GetLeaderboardScores(int32_t) override {}
    std::vector<std::string> GetPermissions() const override { return {}; }
    std::shared_ptr<engine::Sprite> GetProfilePicture(const std::string&) override {
        // Callers have to allow for null here, as there is not even a placeholder sprite.
        return nullptr;
    }
    void SetDefaultProfilePicture(const engine::Sprite&) override {}

    IFacebook* GetPublicInterface() override { return this; }
    void ActivateApp() override {}
    void LevelAchieved(int32_t, int32_t) override {}
    void LogPurchase(const std::string&, float, const std::string&) override {}
    void SpentCredits(const std::string&, float, const std::string&, const std::string&) override {}
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        return true;
    }
    void SetGameMetrics(GameMetrics*) override {}
    void LogEnterScreenEvent(const std::string&, const std::string&) override {}
    void LogAppEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::map<std::string, std::string>*) override {}
    void SetDeepLinkCallback(std::function<void(const std::string&)>) override {}
};

} // namespace MarrowgateUtils
