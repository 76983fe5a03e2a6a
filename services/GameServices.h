#pragma once

namespace MarrowgateUtils {

// The game's view of the platform's game services (sign-in, leaderboards, saved games).
class IGameServices {
public:
    virtual ~IGameServices() = default;
    virtual bool IsSignedIn() const = 0;
};

// The service library's own view of the adapter.
class IGameServicesInternal {
public:
    virtual ~IGameServicesInternal() = default;
    virtual IGameServices* GetPublicInterface() = 0;
    // The silent sign-in of start-up.
    virtual void AutoSignIn() = 0;
};

// The adapter over the platform plugin's game-services class. Until the plugin's messages are
// wired it signs in to nothing and answers that nobody is signed in.
class GameServicesAndroid final : public IGameServicesInternal, public IGameServices {
public:
    IGameServices* GetPublicInterface() override { return this; }
    void AutoSignIn() override {}
    bool IsSignedIn() const override { return false; }
};

} // namespace MarrowgateUtils
