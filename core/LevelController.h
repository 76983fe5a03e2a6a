#pragma once

#include <cstdint>
#include <memory>

#include "core/Level.h"
#include "core/Singleton.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

class FixedLevel;
class Tower;

// Cuts the tower's growth into levels, each longer than the last, with vase-drop points and wave
// areas drawn from the random source. Follows the tower: reports the items it passes, completes a
// level when the tower reaches its end, starts the next, and keeps the wave area the top is in.
class LevelController : public Singleton<LevelController> {
public:
    enum class Zone : int32_t { Normal = 0, Wave = 1, Boss = 2 };

    engine::Ref<FixedLevel> forcedFixedLevel;
    int32_t levelLength = 10;
    int32_t levelLengthIncrement = 45;
    int32_t levelsForLengthIncrement = 1;
    int32_t vaseDropMinLevel = 1;
    int32_t vaseDropMaxLevel = 9;
    float vaseDropMinProb = 0.1f;
    float vaseDropMaxProb = 0.5f;
    float vaseDropMinHeight = 0.2f;
    float vaseDropMaxHeight = 0.8f;

    static inline float StartWavesChances = 0.5f;
    static inline float WavesChancesIncr = 0.5f;
    static inline int32_t WaveMinLvl = 1;
    static inline float WaveMinProb = 0.75f;
    static inline int32_t WaveMaxLvl = 10;
    static inline float WaveMaxProb = 1;
    static inline int32_t WaveLength = 30;
    static inline bool FirstGameWithoutWaves = true;

    int32_t levelCounter = 0;
    engine::Ref<Tower> tower;
    bool firstGame = false;
    std::unique_ptr<Level> CurrentLevel;
    LevelArea* CurrentArea = nullptr;

    GAME_DESIGN_PARAMS(
        LevelController, GD_FIELD(levelLength, "LEVELS", ""),
        GD_FIELD(levelLengthIncrement, "LEVELS", ""),
        GD_FIELD(levelsForLengthIncrement, "LEVELS", ""),
        GD_FIELD(vaseDropMinLevel, "LEVELS", "VASE"), GD_FIELD(vaseDropMaxLevel, "LEVELS", "VASE"),
        GD_FIELD(vaseDropMinProb, "LEVELS", "VASE"), GD_FIELD(vaseDropMaxProb, "LEVELS", "VASE"),
        GD_FIELD(vaseDropMinHeight, "LEVELS", "VASE"),
        GD_FIELD(vaseDropMaxHeight, "LEVELS", "VASE"),
        GD_STATIC(StartWavesChances, "LEVELS", "WAVES"),
        GD_STATIC(WavesChancesIncr, "LEVELS", "WAVES"), GD_STATIC(WaveMinLvl, "LEVELS", "WAVES"),
        GD_STATIC(WaveMinProb, "LEVELS", "WAVES"), GD_STATIC(WaveMaxLvl, "LEVELS", "WAVES"),
        GD_STATIC(WaveMaxProb, "LEVELS", "WAVES"), GD_STATIC(WaveLength, "LEVELS", "WAVES"),
        GD_STATIC(FirstGameWithoutWaves, "LEVELS", "WAVES"));

    // Restarts the level counter, sets the tower to the saved height and makes the first level.
    void Initialize();
    // Forgets the wave area; the defend state calls it.
    void ClearArea();
    float LevelCompletionRatio(float height) const;
    float GetCurrenLevelCompletionRatio() const;
    int32_t GetLevelCounter() const { return levelCounter; }
    int32_t GetLevelLength() const { return levelLength; }
    Zone GetLevelZone() const;
    // A developer reset of the level sequence, as at the end of a game.
    void ResetTimers();

    // A new level over [startHeight, endHeight) with a vase drop and waves drawn for it.
    std::unique_ptr<Level> GenerateRndLevel(int32_t startHeight, int32_t endHeight);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool RegisterParams();

    Tower* TheTower();
    void NewLevel();
    void AddVaseDrop(const Level& level, Level::Items& items);
    void AddWaves(const Level& level, Level::Items& items);
    void CheckLvlItemsHeight();
    void UpdateZoneColor();
    void HandleTowerHeightChanged(Tower* tower);
    void HandleContinueOver();
};
