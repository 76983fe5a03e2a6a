#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

// The quad where the camera's view meets a plane of the world (the play plane by default),
// computed at most once a frame.
class CameraBounds : public engine::Component {
public:
    struct CameraBounds3D {
        engine::Vector3 topLeft, topRight, buttonLeft, buttonRight, center, right, up, forward;
    };

    engine::Vector3 planeNormal{0, 0, 1};
    engine::Vector3 planePoint{0, 0, 0};

    const CameraBounds3D& GetBounds();

protected:
    void Update() override { calculated_ = false; }

private:
    void Compute();

    bool calculated_ = false;
    CameraBounds3D lastBounds_;
    engine::Ref<engine::Camera> cam_;
    bool initialized_ = false;
};

// Keeps the main camera's view quad fresh every frame for the objects placed against it.
class CameraAnchor : public engine::Component {
public:
    engine::Ref<engine::Camera> cam;

protected:
    void Start() override;
    void Update() override;
};

// A development aid: two fields that steer the rig when edited.
class CameraControllerEditor : public engine::Component {
public:
    engine::Vector2 cameraPosition = engine::Vector2::zero();
    float cameraZoom = 0;

protected:
    void Update() override;

private:
    engine::Vector2 currCameraPosition_ = engine::Vector2::zero();
    float currCameraZoom_ = 0;
};
