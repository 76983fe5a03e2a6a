/*
 * Turns the build cadence into a camera zoom. Tower height changes set the widest zoom allowed at
 * this point of the level, while UpdateZoom smooths the cadence and sends the resulting zoom to
 * the camera rig. The two paths meet in currentMaxZoom, which stays 0, and so keeps the view
 * unzoomed, until a floor event arrives.
 */
#include "core/BuildZoomController.h"

#include <algorithm>

#include "core/BuildReferences.h"
#include "core/BuildingInputController.h"
#include "core/CameraController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "engine/Time.h"

namespace {
// Seconds of the smooth zoom back to 0 when the zoom is switched off.
constexpr float ZOOM_BACK_TIME = 2;

BuildReferences* References() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->buildReferences.get() : nullptr;
}
} // namespace

std::shared_ptr<BuildZoomController> BuildZoomController::Create(BuildingInputController* input,
                                                                 float maxZoom, float maxCadence) {
    auto controller = std::make_shared<BuildZoomController>(input, maxZoom, maxCadence);
    // Subscribing waits until make_shared has returned, because no shared_ptr owns the object
    // while its constructor runs.
    controller->Subscribe();
    return controller;
}

BuildZoomController::BuildZoomController(BuildingInputController* input, float maxZoom,
                                         float maxCadence)
    : buildingInputController(input), maxZoom(maxZoom), maxCadence(maxCadence) {}

BuildZoomController::~BuildZoomController() {
    GameEventDispatcher::OnTowerHeightChanged.Remove(this, &BuildZoomController::OnBuild);
}

void BuildZoomController::Subscribe() {
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &BuildZoomController::OnBuild);
}

float BuildZoomController::CalcCurrentMaxZoom(float ratio) const {
    BuildReferences* refs = References();
    return refs != nullptr ? maxZoom * refs->maxZoomCurve.Evaluate(ratio) : 0;
}

void BuildZoomController::OnBuild(Tower* tower) {
    if (!enabled || tower == nullptr) return;
    LevelController* levels = LevelController::Instance();
    const float ratio =
        levels != nullptr ? levels->LevelCompletionRatio(static_cast<float>(tower->Height())) : 0;
    currentMaxZoom = CalcCurrentMaxZoom(ratio);
}

// The result is negative, against the rig's zoom direction. With a cadence range of 0 to 10, a
// cadence of 5 gives x = 0.5; if the curve returns 0.5 and currentMaxZoom is 20, the zoom is -10.
float BuildZoomController::ZoomFor(float cadence) const {
    const float range = maxCadence - minCadence;
    // An empty range sits at its lower end.
    const float x = range > 0 ? (cadence - minCadence) / range : 0;
    BuildReferences* refs = References();
    const float shape = refs != nullptr ? refs->zoomCurve.Evaluate(x) : x;
    return -(currentMaxZoom * shape);
}

void BuildZoomController::UpdateZoom() {
    if (!enabled) return;
    lastCadence = Cadence;
    float c = buildingInputController != nullptr ? buildingInputController->GetBuildCadence() : 0;
    const float maxRise = cadenceRateOfChange * engine::Time::deltaTime();
    // Limits the rise by frame time: at 8 a second and a frame of 0.02 s, a cadence of 1 can reach
    // at most 1.16.
    if (c - lastCadence > maxRise) c = lastCadence + maxRise;
    Cadence = std::max(minCadence, std::min(c, maxCadence));
    if (CameraController* rig = CameraController::Instance()) rig->SetZoom(ZoomFor(Cadence));
}

void BuildZoomController::SetEnabled(bool on) {
    // Set before the zoom back starts, so that later UpdateZoom calls return early and leave its
    // target of 0 alone.
    enabled = on;
    if (on) return;
    if (CameraController* rig = CameraController::Instance()) {
        rig->SetZoom(0, std::make_unique<CameraSmoothZoom>(ZOOM_BACK_TIME));
    }
}
