/*
 * Holds the settings and entry points of the camera trip to fusion and back. The fusion button
 * calls In with its pause flag, and the fusion screen calls Out when the player goes back. The
 * camera movement and the fade are separate routines, and a handle is declared for each.
 */
#pragma once

#include "core/Singleton.h"
#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

// Takes the camera from the main menu to the fusion place, fading through black, opens the
// fusion screen there, and brings it back.
class FusionSceneTransition : public Singleton<FusionSceneTransition> {
public:
    float transitionZoom = 10;
    float finalZoom = 10;
    float transitionZoomDuration = 2;
    const engine::Template* fusionScreenTemplate = nullptr;
    // This default and the four below rise from 0 at time 0 to 1 at time 1, slow at both ends and
    // fastest halfway.
    engine::AnimationCurve moveInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve transitionZoomInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve finalZoomInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve moveOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve zoomOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::Ref<engine::Transform> cameraRef;
    engine::Ref<engine::GameObject> root;

    void In(bool pauseGame);
    void Out();

protected:
    void Start() override;

private:
    engine::Routine TransitionIn(bool pauseGame);
    engine::Routine TransitionOut();
    engine::Routine Fade(float from, float to, engine::Color color, float time, float delay);
    void StopAll();

    engine::RoutineHandle move_;
    engine::RoutineHandle fade_;
};
