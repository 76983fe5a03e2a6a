#pragma once

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

namespace MarrowgateUtils {
class IGameDaily;
class IStore;
} // namespace MarrowgateUtils

// Offers the daily gift in the main menu once a day, through the store's daily "daily_gift".
// Not built yet: the claim with its coins, gems and avatars, the tunables, the saved record, the
// claim screen's own behaviour and the reward-reveal jar; a due gift only opens `screenPrefab`.
class DailyGiftController : public Singleton<DailyGiftController> {
public:
    static constexpr const char* GIFT_ID = "daily_gift";

    // The claim screen; without one no gift can be offered.
    const engine::Template* screenPrefab = nullptr;
    MarrowgateUtils::IStore* store = nullptr;
    MarrowgateUtils::IGameDaily* dailyGift = nullptr;
    // The claim screen opened last.
    engine::Ref<engine::GameObject> currentScreen;
    bool intiReady = false;

    // Opens the claim screen when the controller is set up and the daily has a reward due;
    // answers whether it opened one.
    bool ShowScreen();

protected:
    // Set up from its creation, so that a menu entered in the scene's first frame finds it ready.
    void Awake() override;

private:
    engine::Routine SetUp();
};
