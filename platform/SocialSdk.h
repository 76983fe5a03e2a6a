#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// What a login or a permission request ended with.
struct SocialLoginResult {
    bool cancelled = false;
    std::string error; // empty: no error
};

// What a graph request ended with: an error text, or the answer's raw text.
struct SocialGraphResult {
    std::string error;
    std::string rawText;
};

struct SocialAccessToken {
    std::string userId;
    std::string tokenString;
};

enum class SocialHttpMethod { Get, Post };

// An app event's named parameter: a whole number or a text.
using SocialEventValue = std::variant<int64_t, std::string>;
using SocialEventParams = std::vector<std::pair<std::string, SocialEventValue>>;

// The social network's SDK, the operations the game relies on. Callbacks come on the main
// thread.
class ISocialSdk {
public:
    using LoginCallback = std::function<void(const SocialLoginResult&)>;
    using GraphCallback = std::function<void(const SocialGraphResult&)>;

    virtual ~ISocialSdk() = default;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual void FetchDeferredAppLinkData(std::function<void(const std::string&)> callback) = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& perms,
                                          LoginCallback callback) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& perms,
                                             LoginCallback callback) = 0;
    virtual void LogOut() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual void GraphRequest(const std::string& path, SocialHttpMethod method,
                              const std::map<std::string, std::string>& params,
                              GraphCallback callback) = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const SocialEventParams& params) = 0;
    virtual void LogPurchase(double amount, const std::string& currency,
                             const SocialEventParams& params) = 0;
    // Where this SDK keeps a user's picture: a file path or an http(s) address; empty when the
    // picture is to be asked of the network's graph endpoint.
    virtual std::string PictureSource(const std::string& userId) const = 0;
};

// The social network on this machine: the account in `social.json` of the data folder
//
//   {"player": {"id": "me", "name": "Me"},
//    "friends": [{"id": "f1", "name": "Ana", "best": 12, "picture": "social/ana.png"}]}
//
// read at every login, so edits show at the next one. A picture is a file relative to the data
// folder, an absolute file, or an http(s) address. Every request is answered at once; without a
// readable account file a login fails with an error. The login lasts for the run.
class DesktopSocialSdk final : public ISocialSdk {
public:
    static constexpr const char* ACCOUNT_FILE = "social.json";
    static constexpr const char* ACCESS_TOKEN = "local-social-token";

    // `folder` empty: the application's data folder.
    explicit DesktopSocialSdk(std::string folder = {});

    void Init(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override;
    void FetchDeferredAppLinkData(std::function<void(const std::string&)> callback) override;
    void LogInWithReadPermissions(const std::vector<std::string>& perms,
                                  LoginCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& perms,
                                     LoginCallback callback) override;
    void LogOut() override;
    bool IsLoggedIn() const override { return loggedIn_; }
    std::optional<SocialAccessToken> CurrentAccessToken() const override;
    void GraphRequest(const std::string& path, SocialHttpMethod method,
                      const std::map<std::string, std::string>& params,
                      GraphCallback callback) override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const SocialEventParams& params) override;
    void LogPurchase(double amount, const std::string& currency,
                     const SocialEventParams& params) override;
    std::string PictureSource(const std::string& userId) const override;

    // The score the player holds on the network, none until one is submitted.
    std::optional<int32_t> storedScore() const { return storedScore_; }
    // The app events logged, one line each, as "name value {params}".
    const std::vector<std::string>& events() const { return events_; }

private:
    struct Friend {
        std::string id;
        std::string name;
        int32_t best = 0;
        std::string picture;
    };
    bool ReadAccount(std::string& error);
    void Grant(const std::vector<std::string>& perms);
    std::string FriendsScores() const;

    std::string folder_;
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::string playerId_;
    std::string playerName_;
    std::vector<Friend> friends_;
    std::vector<std::string> granted_;
    std::optional<int32_t> storedScore_;
    std::vector<std::string> events_;
};

} // namespace platform
