#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

class BuildingInputController;
class BuildUIPanel;
class BuildZoomController;
class Level;
class LevelItem;
class Tower;

// The build phase: the avatars on the tower lay floors on the automatic ticks and on every tap
// while the build timer drains. It ends when the timer runs out, the tower passes a vase-drop
// point, an avatar unlock becomes pending or a level is completed, and picks the state that
// follows.
class BuildState : public GameState {
public:
    static constexpr const char* BUILD_SOUND_STATE = "build";

    // Facts about the build phase that outlive the state object.
    static inline bool dropVase = false;
    static inline bool lastBuildLvlCompleted = false;
    static inline bool firstBuild = true;
    static inline bool firstBuildAfterContinue = false;
    static inline bool avatarJustUnlocked = false;
    static inline float difficultyBuildIncrement = 3;

    GAME_DESIGN_PARAMS(BuildState, GD_STATIC(difficultyBuildIncrement, "BUILD", ""));

    engine::Ref<BuildUIPanel> uiPanel;
    bool initialized = false;
    // Seconds of build time left.
    float timer = 0;
    engine::Ref<Tower> tower;
    engine::Ref<BuildingInputController> buildingInputController;
    std::shared_ptr<BuildZoomController> buildZoomController;
    // Below this many seconds left the build zoom is off.
    float zoomInTime = 0.8f;
    // At this many seconds left the game is told the phase is about to end.
    float preChangeStateTime = 1;
    // The ticking sound has started.
    bool timerTriggered = false;
    // False while the power-up cloud holds the timer.
    bool draining = true;
    // The current level's vase-drop points still ahead.
    std::vector<std::shared_ptr<LevelItem>> vaseDrops;
    bool preChangeStateEventCalled = false;

    BuildState();

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override;
    void AdvanceState() override;
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return true; }
    float RemainingTime() const override { return std::max(timer, 0.0f); }
    bool ShowGems() const override { return true; }
    bool ShowTotalHeight() const override { return false; }
    std::string_view Name() const override { return "BuildState"; }

    // The exit has begun: later requests to leave are not taken.
    bool Leaving() const { return leaveFrame_ >= 0; }

private:
    void OnTowerHeightChanged(Tower* changed);
    void OnLevelCompleted(int levelCounter);
    void OnBuildCloudPowerup(bool start);
    void OnNewLevel(Level* level);
    void SubscribeHandlers();
    void UnsubscribeHandlers();
    void SetSpawners(bool on);
    void RaisePreStateChanged();
    void AddFloorShake();
    // Leaves for T. Requests of the frame that began the exit replace one another, as state
    // changes do; a request of a later frame (a floor laid while the exit waits, the timer
    // running out meanwhile) would run the exit again and is dropped.
    template <class T>
    void LeaveTo();

    int64_t leaveFrame_ = -1;
    bool exitStarted_ = false;
    bool exitDone_ = false;
};
