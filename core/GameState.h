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
    virtual bool IsPlaying() = 0;
    // Leaving the pause goes through the resume countdown.
    virtual bool UnpauseWithTimer() = 0;
    virtual float RemainingTime() { return std::numeric_limits<float>::infinity(); }
    virtual bool ShowCoins() { return true; }
    virtual bool ShowGems() { return true; }
    virtual bool ShowTotalHeight() { return true; }
    virtual bool ShowPartialHeight() { return true; }
    virtual bool ShowNextUnlockDist() { return true; }
    virtual bool ExitDelay();

    // The class name, for traces and logs.
    virtual std::string_view Name() const = 0;
};

// A state whose queries hide every HUD counter (the intro and the tutorial's states).
class QuietGameState : public GameState {
public:
    bool ShowCoins() override { return false; }
    bool ShowGems() override { return false; }
    bool ShowTotalHeight() override { return false; }
    bool ShowPartialHeight() override { return false; }
    bool ShowNextUnlockDist() override { return false; }
};
