#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

// A phase of the game. States are plain objects made anew for every change, held by shared
// pointers so that their running entry and exit routines keep them alive.
class GameState : public engine::RoutineOwner {
public:
    // True while the callback's owner still needs the state.
    using ExitDelayerDelegate = std::function<bool()>;

    static constexpr const char* GAMEPLAY_SOUND_GROUP = "gameplaystate";

    std::vector<ExitDelayerDelegate> exitDelayers;

    virtual engine::Routine OnEnter() = 0;
    virtual engine::Routine OnExit() = 0;
    // Once per frame while the state is current.
    virtual void OnUpdate() = 0;
    // Moves on as if the state's own condition for leaving were met.
    virtual void AdvanceState() = 0;
    // A round is actively played: pause and focus loss apply.
    virtual bool IsPlaying() const = 0;
    // Leaving the pause goes through the resume countdown.
    virtual bool UnpauseWithTimer() const = 0;
    virtual float RemainingTime() const { return std::numeric_limits<float>::infinity(); }
    virtual bool ShowCoins() const { return true; }
    virtual bool ShowGems() const { return true; }
    virtual bool ShowTotalHeight() const { return true; }
    virtual bool ShowPartialHeight() const { return true; }
    virtual bool ShowNextUnlockDist() const { return true; }
    virtual bool ExitDelay() const;
    // The state answers the defeat rule itself; for any other the game manager ends the run.
    virtual bool HandlesGameOver() const { return false; }

    // The class name, for traces and logs.
    virtual std::string_view Name() const = 0;
};

// A state whose queries hide every HUD counter (the intro and the tutorial's states).
class QuietGameState : public GameState {
public:
    bool ShowCoins() const override { return false; }
    bool ShowGems() const override { return false; }
    bool ShowTotalHeight() const override { return false; }
    bool ShowPartialHeight() const override { return false; }
    bool ShowNextUnlockDist() const override { return false; }
};
