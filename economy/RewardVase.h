#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "economy/Vase.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
class Transform;
} // namespace engine
namespace MarrowgateUtils {
class IGameTimer;
}

class AvatarRewardStatsUI;
class RewardAvatarCloud;
class RewardVaseInfo;

// The reward jar of four levels (common, rare, epic, legendary) that a run earns. It opens free
// once its store timer "reward{level}" has run out; before that a tap shows what it holds and a
// second tap buys the opening. Opening grants everything at once, then shows the rewards one tap
// at a time and puts the avatar clouds into a storage jar.
class RewardVase : public Vase {
public:
    static constexpr const char* TIME_FORMAT = "{0:00}:{1:00}:{2:00}";
    static constexpr const char* GIFT_FORMAT = "+{0}";
    static constexpr const char* OPEN_NOW = "OPEN_NOW";
    static constexpr const char* TIMER_FORMAT = "reward{0}";
    static constexpr const char* REWARD_OPEN_SFX = "sfx_ui_rewardjar_open";
    static constexpr const char* REWARD_COINS_SFX = "sfx_ui_rewardjar_coins";
    static constexpr const char* REWARD_BLUECOINS_SFX = "sfx_ui_rewardjar_gems";
    static constexpr const char* REWARD_AVATAR_SFX = "sfx_ui_rewardjar_char";
    static constexpr const char* spitHash = "Spit";
    static constexpr float puffAnimationDelay = 0.2f;
    static constexpr float puffAnimationCurrencyDelay = 0.7f;
    static constexpr float bringToFrontDelay = 1.0f;
    static constexpr int32_t LEVELS = 4;
    // Columns of the rarity table: the most avatars one opening can give.
    static constexpr int32_t MAX_AVATARS = 4;

    // What an opening gave, shown one tap at a time.
    struct Reward {
        virtual ~Reward() = default;
    };
    struct CoinsReward : Reward {
        explicit CoinsReward(int32_t amount_) : amount(amount_) {}
        int32_t amount = 0;
    };
    struct GemsReward : Reward {
        explicit GemsReward(int32_t amount_) : amount(amount_) {}
        int32_t amount = 0;
    };
    struct AvatarReward : Reward {
        AvatarReward(const engine::Template* avatar_, int32_t accumulated_)
            : avatar(avatar_), accumulated(accumulated_) {}
        const engine::Template* avatar = nullptr;
        // The reward slot its cloud flies to.
        int32_t accumulated = 0;
    };
    using RewardQueue = std::deque<std::unique_ptr<Reward>>;

    static inline int32_t rewardAvatarAmount = 4;
    static inline float legendaryChanceRewardJar3 = 0.05f;
    static inline float legendaryChanceRewardJar4 = 0.1f;
    static inline int32_t coinRewardFirst = 100, coinRewardSecond = 500, coinRewardThird = 1000,
                          coinRewardFourth = 3000;
    static inline int32_t gemRewardFirst = 5, gemRewardSecond = 10, gemRewardThird = 15,
                          gemRewardFourth = 20;
    GAME_DESIGN_PARAMS(
        RewardVase, GD_STATIC(rewardAvatarAmount, "JARS", "REWARD"),
        GD_STATIC(legendaryChanceRewardJar3, "JARS", "REWARD"),
        GD_STATIC(legendaryChanceRewardJar4, "JARS", "REWARD"),
        GD_STATIC(coinRewardFirst, "JARS", "REWARD"), GD_STATIC(coinRewardSecond, "JARS", "REWARD"),
        GD_STATIC(coinRewardThird, "JARS", "REWARD"), GD_STATIC(coinRewardFourth, "JARS", "REWARD"),
        GD_STATIC(gemRewardFirst, "JARS", "REWARD"), GD_STATIC(gemRewardSecond, "JARS", "REWARD"),
        GD_STATIC(gemRewardThird, "JARS", "REWARD"), GD_STATIC(gemRewardFourth, "JARS", "REWARD"));

    // Built from the tunables when the first jar is prepared, and kept for the rest of the game.
    static inline std::vector<int32_t> coinRewards;
    static inline std::vector<int32_t> gemRewards;
    using R = Avatar::AvatarRarity;
    static constexpr std::array<std::array<R, MAX_AVATARS>, LEVELS> jarCharacterSet{{
        {R::Common, R::Common, R::Common, R::Common},
        {R::Common, R::Common, R::Common, R::Rare},
        {R::Common, R::Rare, R::Rare, R::Epic},
        {R::Rare, R::Rare, R::Rare, R::Epic},
    }};

    // Design data.
    engine::Ref<engine::GameObject> vaseObj;
    engine::Ref<engine::GameObject> appearAnimation;
    const engine::Template* gemsPopEffect = nullptr;
    const engine::Template* coinsPopEffect = nullptr;
    engine::Ref<engine::Transform> rewardOrigin;
    engine::Ref<engine::Transform> avatarFrontPosition;
    engine::Ref<engine::Transform> rewardLabelOrigin;
    // Its children are the places the avatar clouds fly to.
    const engine::Template* rewardSlotsTemplate = nullptr;
    const engine::Template* rewardAvatarCloudTemplate = nullptr;
    const engine::Template* highlightScreen = nullptr;
    engine::Color basicColor = engine::Color::white(), commonColor = engine::Color::white(),
                  rareColor = engine::Color::white(), epicColor = engine::Color::white(),
                  legendaryColor = engine::Color::white();

    // Run time.
    int32_t jarLevel = 0;
    MarrowgateUtils::IGameTimer* rewardTimer = nullptr;
    std::vector<engine::Ref<engine::Transform>> rewardSlots;
    engine::Ref<engine::Transform> rewardSlotsParent;
    engine::Ref<RewardVaseInfo> rewardInfo;
    RewardQueue rewardsToShow;
    engine::Ref<engine::GameObject> openButton;
    engine::Ref<RewardAvatarCloud> cloud;
    std::vector<engine::Ref<engine::GameObject>> clouds;
    engine::Ref<AvatarRewardStatsUI> rewardAvatarUI;
    bool highlight = false;
    bool updateTimer = true;
    bool blockTap = false;
    std::function<void()> finishOpening;
    std::array<engine::Color, 5> avatarColors{};
    mutable std::string vaseCurrency;
    std::string timerSB;

    RewardVase();

    std::string GetCurrency() const override;
    engine::Routine OpenVase() override;
    bool CloudsVisibles() const override { return false; }
    void Checkout(ShoppingCart::CheckoutCallback callback) override;
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "RewardVase"; }
    // The level's product while its timer waits; once it has run out the opening is free.
    const std::string& GetCurrentSku() const override;
    // Open to anyone, whatever the crew.
    bool IsAvailable() const override { return true; }

    void SetJarLevel(int32_t level) { jarLevel = level; }
    void SetTimer();
    void Init();
    void RegisterEvents();
    engine::Color GetRarityColor(Avatar::AvatarRarity rarity) const;
    engine::Color GetRarityColor(int32_t rarity) const;
    void HighlightON();
    void HighlightOff();
    // The full-screen tap catcher's action while revealing.
    void OnTapAfterOpen();

    // Gives the level's coins, gems and avatar copies at once; the queue of what to show.
    RewardQueue GiveReward();
    // The rarity of avatar entry k of a jar of that level, before the legendary draw.
    static Avatar::AvatarRarity EntryRarity(int32_t level, int32_t k);
    // The avatar entries of one opening: the tunable, clamped to the table's columns.
    static int32_t AvatarEntries();
    static void BuildRewardTables();

    // What a tap does, in the order added; a tap asks the jar to open at most once.
    enum class ClickAction { HighlightON, Open };
    const std::vector<ClickAction>& ClickActions() const { return clickActions_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The remaining seconds timerSB was last written for: the text changes once a second.
    int64_t timerSBSeconds_ = -1;

    void OnJarTapped();
    void ReplaceClick(ClickAction from, ClickAction to);
    void RemoveClick(ClickAction action);
    void ShowInfoLabel();
    void TurnInfoOff();
    engine::Routine RevealNext();
    engine::Routine CloseJar();
    void ShowCurrency(const std::string& currency, int32_t amount);
    void ShowAvatar(const AvatarReward& reward);
    static void FinishStoring(bool popScreen, const std::function<void()>& finish);
    static void PopScreen();

    std::vector<ClickAction> clickActions_;
    engine::Ref<engine::GameObject> currencyLabel_;
    bool initialized_ = false;
    // The opening pushed the highlight screen; the storage jar's end pops it.
    bool openingScreenPushed_ = false;
};
