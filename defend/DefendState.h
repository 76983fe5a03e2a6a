#pragma once

#include <algorithm>
#include <cstdint>

#include "core/GameState.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}
class Avatar;
class DefendReferences;
class DefendUIPanel;

// The timed defend phase: the camera moves to the defend view, the HUD panel shows its tip, the
// avatars switch to their defend behaviour, the spawners start and the touch input opens. After
// `defendTime` it moves on to the build phase, or to the unlock stage once the bird carrying the
// unlock gem is shot down; the defeat rule ends it in the game-over state.
class DefendState : public GameState {
public:
    static constexpr const char* DEFEND_SOUND_STATE = "defend";
    static constexpr const char* DEFENDWAVE_SOUND_STATE = "wave";

    engine::Ref<DefendUIPanel> uiPanel;
    bool initialized = false;
    // Scaled seconds since the entry finished.
    float timer = 0;
    bool advancingState = false;
    bool overrideAdvanceToUnlock = false;
    // This phase carries the unlock-gem bird.
    bool unlockDefend = false;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override;
    void AdvanceState() override;
    // The unlock-gem bird was shot down: end now in the unlock stage.
    void AdvanceToUnlock();
    bool IsPlaying() const override { return true; }
    bool HandlesGameOver() const override { return true; }
    bool UnpauseWithTimer() const override { return true; }
    float RemainingTime() const override;
    bool ShowGems() const override { return true; }
    bool ShowTotalHeight() const override { return false; }
    std::string_view Name() const override { return "DefendState"; }

    void OnGameOver();
    void OnAvatarCaptured(Avatar* avatar, engine::GameObject* bird);

    // Every slot is free or its avatar can leave its defend behaviour now.
    static bool AllAvatarsOk();
    // Some slot holds an avatar no bird has captured.
    static bool AnyAvatarInGame();
    // Captured avatars are drawn above the others.
    static void ReorderAvatars();
    // Opens or closes the touch input that aims the crew's shots.
    static void SetInputEnabled(bool enabled);
    // Switches the spawners under the holder's context on or off.
    static void SetSpawners(const DefendReferences* references, bool active);

    // The capture's slow motion: slows time and zooms in on the tower, holds, zooms back. The
    // waits count real time. It is run by the game manager, since it outlives the state, and
    // gives the time scale back only when no later slow motion took over and the game is not
    // paused (a pause gives back normal time when it ends).
    static engine::Routine ZoomFX(float captureTimeScale, float captureZoomIn,
                                  float captureZoomInTime, float captureZoomOutTime,
                                  float captureZoomInWait, float timeFactor);
    // Slow motions started so far; the latest one owns the time scale.
    static inline int64_t zoomFxStarted = 0;

private:
    const DefendReferences* References() const;
    // Lets out the bird that carries the pending unlock's gem; false when none could fly.
    bool SendGemBird();

    bool exiting_ = false;
};
