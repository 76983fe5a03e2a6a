#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"

class UnlockAvatarCloud;

// A gem unlock: the unlocked avatar is presented on the unlock stage.
// Not built yet: entry, exit and update do nothing; only its answers to the state queries and
// the unlock cloud's calls, which do nothing.
class UnlockState : public GameState {
public:
    // The stage's unlock cloud.
    engine::Ref<UnlockAvatarCloud> unlockCloud;

    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "UnlockState"; }

    void UnlockZoom() {}
    void OnCloseStats() {}
    // Whether the stage has its panel to flash.
    bool HasPanel() const { return false; }
};
