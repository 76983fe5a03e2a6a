#pragma once

#include <array>
#include <vector>

#include "economy/RewardVase.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Template;
class Transform;
} // namespace engine

class AvatarRewardStatsUI;
class RewardAvatarCloud;

// The jar that reveals a queue of rewards already granted (the daily gift, the special offer):
// a tap opens it, then each tap shows the next reward, and when none is left a storage jar
// swallows the avatar clouds it brought out.
class RewardRevealVase final : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* REWARD_OPEN_SFX = "sfx_ui_rewardjar_open";
    static constexpr const char* REWARD_COINS_SFX = "sfx_ui_rewardjar_coins";
    static constexpr const char* REWARD_BLUECOINS_SFX = "sfx_ui_rewardjar_gems";
    static constexpr const char* REWARD_AVATAR_SFX = "sfx_ui_rewardjar_char";
    static const int spitHash, stayOpenHash, openHash, closeHash;
    static constexpr float puffAnimationDelay = 0.2f;
    static constexpr float puffAnimationCurrencyDelay = 0.7f;
    static constexpr float bringToFrontDelay = 1.0f;

    bool blockTap = false;
    const engine::Template* gemsPopEffect = nullptr;
    const engine::Template* coinsPopEffect = nullptr;
    engine::Ref<engine::Transform> rewardOrigin;
    engine::Ref<engine::Transform> avatarFrontPosition;
    const engine::Template* rewardSlotsPrefab = nullptr;
    engine::Ref<engine::Transform> rewardSlotsParent;
    std::vector<engine::Ref<engine::Transform>> rewardSlots;
    const engine::Template* cloudPrefab = nullptr;
    engine::Ref<RewardAvatarCloud> cloud;
    std::vector<engine::Ref<engine::GameObject>> clouds;
    const engine::Template* highlightScreen = nullptr;
    engine::Ref<engine::Animator> animator;
    engine::Ref<AvatarRewardStatsUI> rewardAvatarUI;
    RewardVase::RewardQueue rewardsToShow;
    engine::Ref<engine::GameObject> openButton;
    engine::Color basicColor = engine::Color::white(), commonColor = engine::Color::white(),
                  rareColor = engine::Color::white(), epicColor = engine::Color::white(),
                  legendaryColor = engine::Color::white();
    std::array<engine::Color, 5> avatarColors{};

    // A jar from `prefab` at the game-over reward slot, revealing `rewards`; none when there is
    // nothing to reveal.
    static RewardRevealVase* Spawn(const engine::Template* prefab, RewardVase::RewardQueue rewards);

    void Setup(RewardVase::RewardQueue rewards);
    void ClickOpen();
    void OnTapAfterOpen();
    void SpawnRewardAvCloud(const engine::Template* avatar, int32_t accumulatedAvatars);
    void SpawnIndicators(const std::string& currencyType, int32_t quantity);
    engine::Color GetRarityColor(Avatar::AvatarRarity rarity) const;
    engine::Color GetRarityColor(int32_t rarity) const;
    bool IsOpen() const { return opened_; }

    void OnPointerClick(engine::PointerEventData& data) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Open();
    engine::Routine RevealNext();
    engine::Routine Close();
    void Finish();

    bool opened_ = false;
    bool screenPushed_ = false;
    bool finished_ = false;
    engine::Ref<engine::GameObject> currencyLabel_;
};
