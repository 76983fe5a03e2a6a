#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
class Transform;
} // namespace engine

class GameState;

// The play wallet. Coins and gems earned in play are kept here as unsaved earnings and shown on
// the HUD together with the store's balances; they reach the store at every game-state change,
// and before the game may be closed (pause, focus loss, quit), so nothing earned is lost.
class CoinGiver : public Singleton<CoinGiver> {
public:
    static constexpr const char* COIN_TYPE = "coins";
    static constexpr const char* GEMS_TYPE = "gems";
    // Radius of the circle the flying coins go round, in canvas units.
    static constexpr float RADIUS = 135.0f;

    static inline int32_t maxGems = 100000;
    GAME_DESIGN_PARAMS(CoinGiver, GD_STATIC(maxGems, "Game", ""));

    // Where the coins of converted build time start flying from.
    engine::Ref<engine::Transform> coinsUiTimeOrigin;
    // The last start point of prize coins.
    engine::Vector3 coinsUiPrizeOrigin;
    // Where flying coins end: the HUD coins counter.
    engine::Ref<engine::Transform> coinsUiEnd;
    const engine::Template* coinUiPrefab = nullptr;
    const engine::Template* getCoinsPrefab = nullptr;
    const engine::Template* getGemsPrefab = nullptr;

    // The store's balances as last read.
    int32_t savedCoins = 0;
    int32_t savedGems = 0;
    // Earned in play and not handed to the store yet.
    int32_t unsavedCoins = 0;
    int32_t unsavedGems = 0;
    // The totals last published; -1 so that the first comparison always publishes.
    int32_t lastCoins = -1;
    int32_t lastGems = -1;

    int32_t coins() const;
    int32_t gems() const;

    void GiveCoins(int32_t n);
    // Returns n; the flag changes nothing.
    int32_t GiveGems(int32_t n, bool checkMaxGems);
    // The same, with a burst of coins or gems popping at a world position.
    void GiveCoins(engine::Vector3 position, int32_t n, const std::string& soundFXName);
    void GiveGems(engine::Vector3 position, int32_t n, const std::string& soundFXName);
    // Takes a burst from the pool, places it and starts it with n effects and the sound.
    static void GiveCurrency(engine::Vector3 position, int32_t n, const std::string& soundFXName,
                             const engine::Template* burst);
    // One flying coin worth coinsPerItem that goes once around the pivot and on to the coins
    // counter; it only counts the counter up, the coins themselves are given elsewhere.
    void InstantiateCoinUI(int32_t coinsPerItem, engine::Transform* pivot, bool timeReward,
                           bool rotateClockWise);

    // Hands the unsaved earnings to the store now, as if the current state began.
    void SaveCurrencyToStore();
    // The hand-over at a state change, named after the state that begins.
    void SaveCurrencyToStore(GameState* prevState, GameState* currState);
    void UpdateCurrencyFromStore();
    // Publishes the totals that changed since the last call.
    void UpdateCurrency();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    static bool RegisterParams();
    void HandOver(const std::string& stateName);
    // Before the application may be closed: earnings still held go to the store and are saved.
    void SaveBeforeClosing();

    bool subscribed_ = false;
};
