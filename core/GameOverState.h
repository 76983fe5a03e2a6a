#pragma once

#include <cstdint>

#include "core/GameState.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class CoinsVase;
class GameOverScreen;
class Genie;
class Vase;

// A lost run: the camera goes back to a fresh genie whose shelf offers a continue, and the
// game-over screen counts down. Opening a jar continues the run at a lower difficulty; when the
// count runs out the run ends in the reward jar, if its height earned one, or in the main menu.
class GameOverState : public GameState {
public:
    // Seconds of scaled time the countdown lasts, before the slow last seconds.
    static constexpr float GAMEOVER_TIME = 20;
    static constexpr float GAMEOVER_TAP_TIME = 2;
    static constexpr float LAST_SECONDS = 6;
    static constexpr float LAST_SECONDS_TIME_SCALE = 2;
    static constexpr const char* CONTINUE_VASE_SKU = "boost.open_vase_continue";

    static inline float difficultyContinueDecrement = 3;

    GAME_DESIGN_PARAMS(GameOverState, GD_STATIC(difficultyContinueDecrement, "GAME", ""));

    float timeToGameOver = GAMEOVER_TIME;
    engine::Ref<GameOverScreen> gameOverScreen;
    engine::Ref<Genie> genie;
    bool initialized = false;
    int32_t lastRemainingTime = 0;
    bool gotoReward = false;
    engine::Ref<CoinsVase> coinsVase;
    bool exiting = false;

    GameOverState();

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override;
    // Ends the countdown on the next frame.
    void AdvanceState() override { timeToGameOver = 0; }
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "GameOverState"; }

    // A tap on the counter takes one off it.
    void ReduceGameoverTimer() { timeToGameOver -= GAMEOVER_TAP_TIME; }
    void OnVaseOpened(Vase* vase);
    // The store's screens start the countdown over.
    void OnSwitchScreenCanvas(const engine::Template* screen);

private:
    // The game-over screen is the current screen and no other is coming in over it.
    bool ScreenInFront() const;
    void SetUpGenie();
    void EndRun();
};
