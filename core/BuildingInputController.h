#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

class Avatar;
class AvatarBuilder;
class Tower;

// Turns the build phase's taps and automatic ticks into floors. Each accepted tick runs one
// build sequence: the builder whose turn it is lays its floors, the next in turn takes a rock and
// the others jump. The turn passes over one entry per tower slot; an empty entry lays nothing.
// On only during the build phase.
class BuildingInputController : public Singleton<BuildingInputController> {
public:
    // The desktop test input's bursts: ticks, ticks with Shift held, and the time they span.
    static constexpr int32_t BURST_TICKS = 8;
    static constexpr int32_t BURST_TICKS_SHIFT = 100;
    static constexpr float BURST_TIME = 0.2f;
    // Seconds between the ticks of the slower burst.
    static constexpr float SLOW_BURST_INTERVAL = 0.03f;

    engine::Ref<Tower> tower;
    static inline bool autoBuilder = true;
    static inline float autoBuildTicksPerSecond = 3;
    float buildTickIgnoreTime = 0.025f;
    // The turn order: one entry per tower slot, empty where no builder stands.
    std::vector<engine::Ref<Avatar>> builderSlots;
    int32_t indexBuild = -1;
    int32_t indexRock = 0;
    float lastBuildTick = 0;
    float measureTime = 1;
    // When the floors of the last measureTime seconds were laid, oldest first.
    std::deque<float> buildTimes;
    // The power-up cloud's fast building.
    bool autoFastBuilding = false;
    float lastAutoBuildTickTime = 0;

    GAME_DESIGN_PARAMS(BuildingInputController, GD_STATIC(autoBuilder, "BUILD", ""),
                       GD_STATIC(autoBuildTicksPerSecond, "BUILD", ""),
                       GD_FIELD(buildTickIgnoreTime, "BUILD", ""));

    // A build sequence is running.
    bool Building() const { return building_; }
    // Starts a build sequence; dropped while one is running.
    void BuildTick();
    // Floors a second over the last measureTime seconds.
    float GetBuildCadence();
    void AutoFastBuilding(bool active) { autoFastBuilding = active; }
    // Builders are picked when the controller is switched on; these are kept for callers.
    void RegisterAvatarBuilder(AvatarBuilder*) {}
    void UnRegisterAvatarBuilder(AvatarBuilder*) {}
    // The builder of an entry, if it is in its builder state.
    AvatarBuilder* BuilderAt(int32_t index) const;
    // The desktop's test input: the primary button taps, the secondary starts a burst.
    void CheckMouse();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CalculateAvatarBuilders();
    void CheckTouches();
    engine::Routine BuildSequence(bool burst);
    void Build(int32_t index);
    void TakeRock(int32_t index);
    void Jump(int32_t index);
    engine::Routine InternalBuildTickBurst(int32_t ticks);
    engine::Routine InternalBuildTickBurst2(int32_t ticks);
    void OnGamePaused() {}

    bool building_ = false;
    bool buildBurst_ = false;
};
