#pragma once

#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class RectTransform;
class Toggle;
class Transform;
} // namespace engine

class GameState;
class UICameraController;

// The main menu's tab bar (options, main, shop, collection), switched by its toggles or by a
// quick horizontal swipe. It slides the tab contents, moves the UI camera and sets the audio
// state of the tab; it slides itself out of view while a run is played.
class ScreenMenu final : public engine::Component {
public:
    static constexpr const char* MENU_GROUP_MAIN = "main";
    static constexpr const char* MAIN_STATE = "main";
    static constexpr const char* SHOP_STATE = "shop";
    static constexpr const char* COLLECTION_STATE = "collection";
    static constexpr const char* OPTIONS_STATE = "options";
    static constexpr const char* LEADERBOARD_STATE = "leaderboard";
    static constexpr float minDragDistance = 100;
    static constexpr float maxSwipeDur = 0.5f;

    engine::Ref<engine::Transform> screensRoot;
    float slideDuration = 1;
    engine::AnimationCurve slideCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float buttonsAnimDuration = 1;
    engine::AnimationCurve buttonsAnimCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float buttonsAnimVerticalDisplacement = 100;
    engine::Ref<engine::RectTransform> groupTransform;
    std::vector<engine::Ref<engine::Transform>> tabs;
    engine::Ref<engine::GameObject> galeryToggleGO;
    engine::Ref<UICameraController> uiCameraController;
    int32_t currentTab = 1;
    engine::Vector2 showPosition;
    engine::Vector2 hidePosition;
    bool onMain = false;
    bool activated = false;
    engine::Ref<engine::Toggle> mainToggle;
    std::vector<engine::Ref<engine::Toggle>> toggles;
    engine::Vector2 startSwipePos;
    float startSwipTime = 0;

    // Bound to every tab toggle's change.
    void OnToggleChange(engine::Toggle* toggle);
    void GoTo(int32_t tabIndex);
    void MoveAdditive(int32_t sumIndex);
    void Activate(bool state);
    bool IsActivated() const { return activated; }
    // The press under way can no longer become a swipe.
    void CancelScroll() { startSwipTime = -1; }
    void SetMainToggle(engine::Toggle* newMainToggle);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int32_t TabCount() const { return static_cast<int32_t>(tabs.size()); }
    engine::Routine Slide(engine::Vector3 target);
    engine::Routine AnimateBar(engine::Vector2 target);
    void OnGamePaused();
    void OnGameUnpaused();
    void OnStateChanged(GameState* prevState, GameState* currState);
    // The bar shows in the main menu and the other states out of a run, but not in the tutorial.
    static bool BarShownIn(const GameState* state);
    void ReturnToMainTab();

    engine::RoutineHandle slide_;
    engine::RoutineHandle barAnimation_;
    bool returningToMain_ = false;
};
