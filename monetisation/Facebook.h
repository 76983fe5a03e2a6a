#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace MarrowgateUtils {

class GameMetrics;

// The social network service as the game sees it.
class IFacebook {
public:
    virtual ~IFacebook() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string GetUserId() const = 0;
    // Posts the score to the player's scores when publishing is allowed; nothing otherwise.
    virtual void SubmitScore(int32_t score) = 0;
};

// The service library's own view of it.
class IFacebookInternal {
public:
    virtual ~IFacebookInternal() = default;
    // Remote values under "facebook/".
    virtual bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                       const std::string& value) = 0;
    virtual IFacebook* GetPublicInterface() = 0;
    virtual void SetGameMetrics(GameMetrics* metrics) = 0;
    virtual void SetDeepLinkCallback(std::function<void(const std::string&)> callback) = 0;
    virtual void ActivateApp() = 0;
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

// The SDK-backed service.
// Not built yet: log-in, friends, scores and deep links; nobody is ever logged in.
class FacebookService final : public IFacebookInternal, public IFacebook {
public:
    // Not built yet: the social network's remote settings.
    bool UpdateParamFromRemote(const std::vector<std::string>&, size_t,
                               const std::string&) override {
        return false;
    }
    IFacebook* GetPublicInterface() override { return this; }
    void SetGameMetrics(GameMetrics* metrics) override { metrics_ = metrics; }
    void SetDeepLinkCallback(std::function<void(const std::string&)> callback) override {
        deepLink_ = std::move(callback);
    }
    void ActivateApp() override {}
    // Not built yet: scores reach the social network once a player can log in.
    void SubmitScore(int32_t /*score*/) override {}
    bool IsLoggedIn() const override { return false; }
    std::string GetUserId() const override { return ""; }
    // Not built yet: app events reach the social network once its SDK stand-in is in place.
    void LogEnterScreenEvent(const std::string&, const std::string&) override {}
    void LogAppEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::map<std::string, std::string>*) override {}
    void LogPurchase(const std::string&, float, const std::string&) override {}
    void SpentCredits(const std::string&, float, const std::string&, const std::string&) override {}
    void LevelAchieved(int32_t, int32_t) override {}

private:
    GameMetrics* metrics_ = nullptr;
    std::function<void(const std::string&)> deepLink_;
};

} // namespace MarrowgateUtils
