#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/ShoppingCart.h"
#include "economy/Vase.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
class Transform;
} // namespace engine
namespace MarrowgateUtils {
class IGameTimer;
}

// The coins jar, the main source of avatars: each opening releases avatar clouds drawn by
// rarity. In play it opens up to four times, the first for free; in the main menu once, to start
// a run, free once the game-over timer has run out; at game over once, paid, to continue.
class CoinsVase : public Vase {
public:
    static constexpr const char* CURRENCY = "coins";
    static constexpr const char* TIME_FORMAT = "{0:00}:{1:00}:{2:00}";
    static constexpr const char* OPEN_NOW = "OPEN_NOW";
    static constexpr int32_t GameOverContinueOpenings = 1;
    static constexpr int32_t InGameOpenings = 4;
    static constexpr const char* GAMEOVER_SKU = "timer.gameOver";
    static constexpr const char* GAMEOVER_TIMER = "gameOver";
    static constexpr const char* CONTINUE_SKU = "boost.open_vase_continue";
    // Clouds of a continue or game-over opening, and the pause before them.
    static constexpr int32_t CONTINUE_CLOUDS = 4;
    static constexpr float CONTINUE_DELAY = 0.75f;

    // Openings of the continue jar in the current run.
    static inline int32_t gameOverOpenings = 1;

    // Rarity weights in the order basic, common, rare, epic, legendary.
    using Chances = std::array<float, 5>;

    // Clouds per opening, first to fourth: [min, max).
    int32_t firstOpeningMin = 0, firstOpeningMax = 0;
    int32_t secondOpeningMin = 0, secondOpeningMax = 0;
    int32_t thirdOpeningMin = 0, thirdOpeningMax = 0;
    int32_t fourthOpeningMin = 0, fourthOpeningMax = 0;
    // The continue jar's weights, then those of the openings 1 to 4 and later, in the order basic,
    // common, rare, epic, legendary.
    float JARStartBasicChance = 1, JARStartCommonChance = 1, JARStartRareChance = 1,
          JARStartEpicChance = 1, JARStartLegendaryChance = 1;
    float JAR1BasicChance = 1, JAR1CommonChance = 1, JAR1RareChance = 1, JAR1EpicChance = 1,
          JAR1LegendaryChance = 1;
    float JAR2BasicChance = 1, JAR2CommonChance = 1, JAR2RareChance = 1, JAR2EpicChance = 1,
          JAR2LegendaryChance = 1;
    float JAR3BasicChance = 1, JAR3CommonChance = 1, JAR3RareChance = 1, JAR3EpicChance = 1,
          JAR3LegendaryChance = 1;
    float JAR4BasicChance = 1, JAR4CommonChance = 1, JAR4RareChance = 1, JAR4EpicChance = 1,
          JAR4LegendaryChance = 1;

    // The clouds of the opening under way; below 0 it is drawn at the next opening.
    int32_t cloudsN = -1;
    std::string gameOverSku = GAMEOVER_SKU;
    std::string continueSku = CONTINUE_SKU;
    float spawnDelay = 0.3f;
    engine::Ref<engine::Transform> cloudOrigin;
    MarrowgateUtils::IGameTimer* gameOverTimer = nullptr;
    float updateTime = 0;
    std::unique_ptr<ShoppingCart> shoppingCart;
    bool inContinue = false;
    bool inGameOver = false;
    std::string timerSB;

    GAME_DESIGN_PARAMS(
        CoinsVase, GD_FIELD(firstOpeningMin, "JARS", "COINS"),
        GD_FIELD(firstOpeningMax, "JARS", "COINS"), GD_FIELD(secondOpeningMin, "JARS", "COINS"),
        GD_FIELD(secondOpeningMax, "JARS", "COINS"), GD_FIELD(thirdOpeningMin, "JARS", "COINS"),
        GD_FIELD(thirdOpeningMax, "JARS", "COINS"), GD_FIELD(fourthOpeningMin, "JARS", "COINS"),
        GD_FIELD(fourthOpeningMax, "JARS", "COINS"), GD_FIELD(JARStartBasicChance, "JARS", "COINS"),
        GD_FIELD(JARStartCommonChance, "JARS", "COINS"),
        GD_FIELD(JARStartRareChance, "JARS", "COINS"),
        GD_FIELD(JARStartEpicChance, "JARS", "COINS"),
        GD_FIELD(JARStartLegendaryChance, "JARS", "COINS"),
        GD_FIELD(JAR1BasicChance, "JARS", "COINS"), GD_FIELD(JAR1CommonChance, "JARS", "COINS"),
        GD_FIELD(JAR1RareChance, "JARS", "COINS"), GD_FIELD(JAR1EpicChance, "JARS", "COINS"),
        GD_FIELD(JAR1LegendaryChance, "JARS", "COINS"), GD_FIELD(JAR2BasicChance, "JARS", "COINS"),
        GD_FIELD(JAR2CommonChance, "JARS", "COINS"), GD_FIELD(JAR2RareChance, "JARS", "COINS"),
        GD_FIELD(JAR2EpicChance, "JARS", "COINS"), GD_FIELD(JAR2LegendaryChance, "JARS", "COINS"),
        GD_FIELD(JAR3BasicChance, "JARS", "COINS"), GD_FIELD(JAR3CommonChance, "JARS", "COINS"),
        GD_FIELD(JAR3RareChance, "JARS", "COINS"), GD_FIELD(JAR3EpicChance, "JARS", "COINS"),
        GD_FIELD(JAR3LegendaryChance, "JARS", "COINS"), GD_FIELD(JAR4BasicChance, "JARS", "COINS"),
        GD_FIELD(JAR4CommonChance, "JARS", "COINS"), GD_FIELD(JAR4RareChance, "JARS", "COINS"),
        GD_FIELD(JAR4EpicChance, "JARS", "COINS"), GD_FIELD(JAR4LegendaryChance, "JARS", "COINS"));

    std::string GetCurrency() const override { return CURRENCY; }
    engine::Routine OpenVase() override;
    bool CloudsVisibles() const override;
    void Checkout(ShoppingCart::CheckoutCallback callback) override;
    bool CanCheckout() const override;
    // Free cloud slots for the most clouds the next opening can release.
    bool HasRoomForOpening() const override;
    std::string_view JarName() const override { return "CoinsVase"; }
    const std::string& GetCurrentSku() const override;
    void Close() override;
    void BuyVase(const std::string& sku) override;

    bool isContinueOrGameOver() const { return inContinue || inGameOver; }
    // The ad jar's reward: an opening without the store.
    void WatchAdCompleted();
    MarrowgateUtils::IGameTimer* GetGameTimer() const { return gameOverTimer; }
    // The clouds of opening n (1 to 4), drawn from its range.
    int32_t DrawCloudCount(int32_t opening) const;
    // The most clouds opening n (1 to 4) can release.
    int32_t MostClouds(int32_t opening) const;
    // The weights an opening draws with.
    Chances ChancesOfOpening() const;
    const engine::Template* GetRandomAvatar(const std::vector<const engine::Template*>& list) const;
    // Cloud `index` of a continue or game-over opening: the run's first avatars again once four
    // were dealt since the tower last grew, otherwise a drawn one that joins them.
    const engine::Template*
    ContinueAvatar(size_t index, const std::vector<const engine::Template*>& drawList) const;
    // Every tower slot holds an avatar of the first slot's kind.
    static bool Same4Avatars();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Opening n's clouds, [min, max); empty past the fourth.
    std::pair<int32_t, int32_t> CloudRange(int32_t opening) const;
    void HandleVaseOpened(Vase* vase);
    void HandleVaseClosed(Vase* vase);
    void HandleContinueOver();
    void RefreshTimer();
    void SetColliderEnabled(bool enabled) const;
};
