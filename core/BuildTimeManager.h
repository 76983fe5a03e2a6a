#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class GameObject;
}
class BuildTimeBar;
class SpawnController;

// The build time, kept as the value of a bar between 0 and 1 of maxBuildTime: kills in the
// defend phase fill it, combo misses take from it, the build phase drains it and the genie's
// coin stage pays what is left as coins.
class BuildTimeManager : public Singleton<BuildTimeManager> {
public:
    enum class Mode : int32_t { idle = 0, filling = 1, draining = 2, converting = 3 };

    static constexpr float maxHitRate = 1;

    engine::Ref<BuildTimeBar> buildTimeBar;
    Mode mode = Mode::idle;
    int32_t maxHitCount = 0;
    // Seconds of build time while draining or converting.
    float time = 0;
    std::vector<engine::Ref<SpawnController>> spawnControllers;
    // Where the next flying coin leaves while converting.
    float nextCoin = 0;
    // The build time is never less than this share of maxBuildTime.
    float minHitRate = 0.2f;
    float maxBuildTime = 10;
    float missHitRateDec = 1;
    float secondsPerCoin = 0.3f;
    int32_t coinValue = 1;
    float timeToCoinsConvertSpeed = 5;

    GAME_DESIGN_PARAMS(BuildTimeManager, GD_FIELD(minHitRate, "BUILD", ""),
                       GD_FIELD(maxBuildTime, "BUILD", ""), GD_FIELD(missHitRateDec, "BUILD", ""),
                       GD_FIELD(secondsPerCoin, "BUILD", ""), GD_FIELD(coinValue, "BUILD", ""),
                       GD_FIELD(timeToCoinsConvertSpeed, "BUILD", ""));

    void SetFillingMode();
    void SetDrainingMode();
    void SetIdleMode() { mode = Mode::idle; }
    void SetConvertMode();
    // Seconds of build time the bar holds, never less than minHitRate of a full bar.
    float GetCurrentTime() const;
    int32_t GetTotalRewardCoins() const;
    BuildTimeBar* GetBuildTimeBar() const { return buildTimeBar.get(); }
    // The bar's value for this many seconds; an empty bar when a full bar has no time.
    float BarValueFor(float seconds) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnBirdDeath(engine::GameObject* bird, bool killed);
    void OnComboMiss(int combo);
    float BarValue() const;
    void SetBar(float newValue, bool smooth);
};
