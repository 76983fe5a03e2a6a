#pragma once

#include <deque>
#include <queue>
#include <stack>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class RectTransform;
class Slider;
class Template;
} // namespace engine
class GameState;
class Level;
class Tower;

// The bar at the side of the build phase: its fill is how far the tower has come through the
// current level, and markers along it show the level's wave ranges, its jar drop, the heights at
// which captured avatars come back and the next unlock gem. A genie icon travels along it between
// the phases. It slides in when a build phase starts and out when a defend phase starts.
class ProgressionBar : public engine::Component {
public:
    // One marker of the bar.
    struct Indicator {
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<engine::RectTransform> rectTransform;
        // The returning avatar's name.
        std::string id;
        // The tower height it marks.
        float height = 0;
    };

    // Wave ranges are marked two floors inside each end, unless that leaves nothing to mark.
    static constexpr int32_t WAVE_MARK_INSET = 2;

    // The fill area: its height is the whole level.
    engine::Ref<engine::RectTransform> fillRect;
    engine::Ref<engine::RectTransform> genieIcon;
    const engine::Template* returnIndicatorPrefab = nullptr;
    const engine::Template* vaseDropIndicatorPrefab = nullptr;
    const engine::Template* yellowWaveRangePrefab = nullptr;
    const engine::Template* redWaveRangePrefab = nullptr;
    const engine::Template* purpleWaveRangePrefab = nullptr;
    std::string returnIndicatorSnd;
    std::string vaseDropIndicatorSnd;
    float visibleXPos = -19;
    float hiddenXPos = -400;
    float moveTime = 1;
    engine::Ref<engine::Slider> slider;
    float genieIconTtoBTime = 0;
    float genieIconBtoVTime = 1;
    float genieIconVtoTTime = 1;
    float hideDelay = 2;
    std::stack<Indicator> returnIndicators;
    std::queue<Indicator> waveRangesIndicators;
    Indicator vaseDropIndicator;
    bool hidden = true;
    engine::Ref<engine::RectTransform> rectTransform;

    // The marked stretch of a wave area from `start` to `end`.
    static std::pair<int32_t, int32_t> WaveMarkRange(int32_t start, int32_t end);

    engine::Vector2 GetPositionAtLvlRatio(float ratio) const;
    engine::Vector2 GetPositionAtHeight(float height) const;
    void Show();
    void Hide();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetValue(float towerHeight);
    float TowerHeight() const;
    void HandleTowerHeightChanged(Tower* tower);
    void HandleLevelCompleted(int newLevel);
    void HandleGameOver();
    void HandleStateChanged(GameState* previous, GameState* current);
    void HandleLateProgressLoaded();
    void HandleNewLevel(Level* level);
    void HandleIndicators(float height);
    void MakeWaveMarkers(const Level& level);
    void MakeVaseDropMarker(const Level& level);
    void RegenerateReturnIndicators();
    // The build panel's notice for the avatar whose return point the tower has reached.
    void ShowReturnPointNotice(const Indicator& reached);
    void MoveGenieIcon(float ratio, float time);
    engine::Routine RevealVaseDrop();
    Indicator MakeIndicator(const engine::Template* prefab, engine::RectTransform* parent);
    static void DestroyIndicator(Indicator& indicator);

    engine::RoutineHandle deactivation_;
};
