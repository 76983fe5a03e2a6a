#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "avatars/Avatar.h"
#include "core/Singleton.h"
#include "economy/RewardVase.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "monetisation/ProductListing.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
namespace MarrowgateUtils {
class IStore;
}

class SpecialOfferScreen;

// The special offer: a real-money pack of coins, gems and avatar copies that the game grants
// itself when the platform store has sold it, then reveals with a reward-reveal jar. On the root
// of the special offer's template, beside its pamphlet.
class SpecialOfferGiftController : public Singleton<SpecialOfferGiftController> {
public:
    static constexpr const char* SAVE_KEY = "SPECIALOFFERREWARD";
    static constexpr int SAVE_VERSION = 0;
    using R = Avatar::AvatarRarity;

    static inline int32_t offerCoins = 2500;
    static inline int32_t offerGems = 250;
    static inline int32_t offerAvatars = 12;
    static inline R firstAvRarity = R::Common, secondAvRarity = R::Common, thirdAvRarity = R::Rare,
                    quaterAvRarity = R::Epic, fifthAvRarity = R::Common, sixthAvRarity = R::Epic;
    GAME_DESIGN_PARAMS(
        SpecialOfferGiftController, GD_STATIC(offerCoins, "SPECIALOFFER", ""),
        GD_STATIC(offerGems, "SPECIALOFFER", ""), GD_STATIC(offerAvatars, "SPECIALOFFER", ""),
        GD_STATIC(firstAvRarity, "SPECIALOFFER", ""), GD_STATIC(secondAvRarity, "SPECIALOFFER", ""),
        GD_STATIC(thirdAvRarity, "SPECIALOFFER", ""), GD_STATIC(quaterAvRarity, "SPECIALOFFER", ""),
        GD_STATIC(fifthAvRarity, "SPECIALOFFER", ""), GD_STATIC(sixthAvRarity, "SPECIALOFFER", ""));
    static inline std::array<R, 6> rewardAvatarsRarity{};

    // Purchases claimed so far; counted, not read by the game.
    struct Memento {
        static constexpr const char* RECORD_NAME = "SpecialOfferMemento";
        int32_t rewardsGiven = 0;
        template <class V>
        void Visit(V& v) {
            v("rewardsGiven", rewardsGiven);
        }
    };

    std::string sku = "skyrampart.inapp.specialoffer";
    const engine::Template* SpecialOfferVasePrefab = nullptr;
    MarrowgateUtils::IStore* store = nullptr;
    MarrowgateUtils::ProductListing product;
    engine::Ref<SpecialOfferScreen> currentScreen;
    std::shared_ptr<Memento> memento;

    void Claim();
    void Hide();
    void InitializeMementoFromStorage();

protected:
    void Awake() override;

private:
    engine::Routine SetUp();
    engine::Routine SpawnJar(RewardVase::RewardQueue rewards);
};
