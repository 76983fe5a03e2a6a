#pragma once

#include <memory>

#include "engine/Routine.h"

class BuildingInputController;
class Tower;

// Pulls the camera back while the player builds fast: the faster the floors come and the further
// the tower is into its level, the wider the view. One per build phase.
class BuildZoomController : public engine::RoutineOwner {
public:
    // Made with std::make_shared, since the floor handler needs the owner's liveness.
    static std::shared_ptr<BuildZoomController> Create(BuildingInputController* input,
                                                       float maxZoom, float maxCadence);
    BuildZoomController(BuildingInputController* input, float maxZoom, float maxCadence);
    ~BuildZoomController() override;

    BuildingInputController* buildingInputController = nullptr;
    float maxZoom = 0;
    float maxCadence = 0;
    float currentMaxZoom = 0;
    float minCadence = 0;
    bool enabled = true;
    // Largest rise of the cadence a second; a fall is taken at once.
    float cadenceRateOfChange = 8;
    float Cadence = 0;
    float lastCadence = 0;

    void UpdateZoom();
    void SetEnabled(bool on);
    float CalcCurrentMaxZoom(float ratio) const;
    // The zoom for the smoothed cadence; never 0/0 when the cadence range is empty.
    float ZoomFor(float cadence) const;
    void OnBuild(Tower* tower);

private:
    void Subscribe();
};
