#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "avatars/Avatar.h"
#include "core/Singleton.h"
#include "economy/RewardVase.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
} // namespace engine

namespace MarrowgateUtils {
class IGameDaily;
class IStore;
} // namespace MarrowgateUtils

class DailyGiftScreen;

// Offers the daily gift in the main menu once a day, through the store's daily "daily_gift":
// coins, gems and avatar copies granted at the claim and then revealed by a reward-reveal jar.
class DailyGiftController : public Singleton<DailyGiftController> {
public:
    static constexpr const char* GIFT_ID = "daily_gift";
    static constexpr const char* SAVE_KEY = "DAILYGIFTREWARD";
    static constexpr int SAVE_VERSION = 0;
    using R = Avatar::AvatarRarity;

    static inline int32_t dailyCoins = 3000;
    static inline int32_t dailyGems = 300;
    static inline int32_t dailyAvatars = 6;
    static inline R firstAvRarity = R::Common, secondAvRarity = R::Common, thirdAvRarity = R::Rare,
                    quaterAvRarity = R::Epic, fifthAvRarity = R::Common, sixthAvRarity = R::Epic;
    GAME_DESIGN_PARAMS(
        DailyGiftController, GD_STATIC(dailyCoins, "DAILYGIFT", ""),
        GD_STATIC(dailyGems, "DAILYGIFT", ""), GD_STATIC(dailyAvatars, "DAILYGIFT", ""),
        GD_STATIC(firstAvRarity, "DAILYGIFT", ""), GD_STATIC(secondAvRarity, "DAILYGIFT", ""),
        GD_STATIC(thirdAvRarity, "DAILYGIFT", ""), GD_STATIC(quaterAvRarity, "DAILYGIFT", ""),
        GD_STATIC(fifthAvRarity, "DAILYGIFT", ""), GD_STATIC(sixthAvRarity, "DAILYGIFT", ""));
    // The claim's rarity cycle, from the six fields once the tunables are applied.
    static inline std::array<R, 6> rewardAvatarsRarity{};

    // Claims so far; counted, not read by the game.
    struct Memento {
        static constexpr const char* RECORD_NAME = "DailyGiftMemento";
        int32_t rewardsGiven = 0;
        template <class V>
        void Visit(V& v) {
            v("rewardsGiven", rewardsGiven);
        }
    };

    const engine::Template* screenPrefab = nullptr;
    const engine::Template* rewardRevealVasePrefab = nullptr;
    MarrowgateUtils::IStore* store = nullptr;
    MarrowgateUtils::IGameDaily* dailyGift = nullptr;
    engine::Ref<DailyGiftScreen> currentScreen;
    bool intiReady = false;
    std::shared_ptr<Memento> memento;

    // Opens the claim screen when the controller is set up and the daily has a reward due;
    // answers whether it opened one.
    bool ShowScreen();
    // The claim screen's callback: grants the gift and sends the jar that reveals it.
    void Claim();
    // An avatar of `rarity` among the candidates, or of the next rarity below; none at all when
    // no rarity has one.
    static const engine::Template* GetAvatar(const std::vector<const engine::Template*>& candidates,
                                             R rarity);
    void InitializeBossMementoFromStorage();
    // The rewards granted for `coins`, `gems` and `avatars` copies drawn by `cycle`, in the
    // order a reveal shows them; the currencies are only counted, the copies are given.
    static RewardVase::RewardQueue DrawAvatars(int32_t avatars, const std::array<R, 6>& cycle);
    // Applies the tunables once and fills the rarity cycle.
    static void ApplyParams();

protected:
    // Set up from its creation, so that a menu entered in the scene's first frame finds it ready.
    void Awake() override;

private:
    engine::Routine SetUp();
};
