#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Renderer;
class SpriteRenderer;
class TextRenderer;
class Transform;
} // namespace engine

// A speech bubble in the game world: follows a target, sizes itself to the visible width and to
// its text, and comes to the front for a while whenever its text changes.
class DialogLabel final : public engine::Component {
public:
    static constexpr float MAX_X_PIVOT_SEPARATION = 3.5f;
    static constexpr const char* FRONT_SORTING_LAYER_NAME = "FrontAction";
    static constexpr int FRONT_SORTING_ORDER = 0;
    static const int openHash;
    static const int closeHash;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> followTarget;
    float frontTimer = 0;
    engine::Ref<engine::TextRenderer> labelTextMesh;
    engine::Ref<engine::Renderer> labelRenderer;
    engine::Ref<engine::SpriteRenderer> background;
    float a = 1;
    float b = 1;
    float minWidth = 9.31f;
    float minCharSize = 0.09f;
    float maxCharSize = 0.14f;
    float interpolation = 1;
    float frontTime = 2;
    // World units a frame above which the bubble counts as travelling with its target and
    // stays out of sight, so it never sweeps across the screen's labels; 0 never hides it.
    float restDistance = 0;
    std::string defaultSortingLayerName;
    int defaultSortingOrder = 0;

    void SetText(const std::string& text);
    void SwitchText(const std::string& text);
    void Open();
    void Close();
    void SetFollowTarget(engine::Transform* target) { followTarget = target; }
    void Destroy();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    // The close animation ends by disposing of the bubble.
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    void SetFront();
    void SetSorting(const std::string& layer, int order);
    engine::Routine ShowTextLater();
    void ShowRenderers();

    bool travelling_ = false;
    bool textSwitching_ = false;
};
