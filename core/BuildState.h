#pragma once

#include <algorithm>

#include "core/GameState.h"

// The build phase, in which the builder avatars lay floors against the build timer.
// Not built yet: entry, exit and update do nothing and the timer never runs; there are only its
// answers to the state queries and the facts other code reads.
class BuildState : public GameState {
public:
    // Facts about the build phase that outlive the state object.
    static inline bool dropVase = false;
    static inline bool lastBuildLvlCompleted = false;
    static inline bool firstBuild = true;
    static inline bool firstBuildAfterContinue = false;
    static inline bool avatarJustUnlocked = false;

    // Seconds left on the build timer.
    float buildTimeLeft = 0;

    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return true; }
    float RemainingTime() const override { return std::max(0.0f, buildTimeLeft); }
    bool ShowTotalHeight() const override { return false; }
    std::string_view Name() const override { return "BuildState"; }
};
