#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}
class Tower;

// Shows a height of the tower in the localised distance format: the whole tower, this game's
// floors or the best score, by its mode.
class HeightTextUI : public engine::Component {
public:
    enum class HeightMode : int32_t { Total = 0, Partial = 1, Best = 2 };
    static constexpr const char* DISTANCE_FORMAT = "DISTANCE_FORMAT";

    HeightMode mode = HeightMode::Total;

    // The distance format filled with `floors`.
    static std::string DistanceText(int32_t floors);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine FirstRefresh();
    engine::Routine RefreshAtEndOfFrame();
    void OnTowerHeightChanged(Tower* tower);
    void Refresh();
    void RefreshWith(Tower* tower);

    engine::Ref<engine::Text> heightText_;
};

// Shows the floors built in this game, in the distance format.
class PartialHeightUI : public engine::Component {
public:
    static constexpr const char* DISTANCE_FORMAT = HeightTextUI::DISTANCE_FORMAT;

    engine::Ref<engine::Text> partialHeightText;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Refresh();
    void RefreshWith(Tower* tower);
};

// Shows how many levels were completed in this game.
class LevelCounterUI : public engine::Component {
public:
protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine FirstRefresh();
    void Refresh();
    void RefreshWithCounter(int counter);
    void RefreshWithLevel(class Level* level);

    engine::Ref<engine::Text> levelText_;
};
