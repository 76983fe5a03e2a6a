#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class ColorOverride;
class Tower;

// The world's sorting layers, back to front: the sky and the ground, the tower's floors (a
// floor's drawing order only ranks it among the floors, and grows with the tower), then the
// default layer of everything that stands or flies in front of them.
inline constexpr const char* SCENERY_LAYER = "Scenery";
inline constexpr const char* TOWER_LAYER = "Tower";

// The camera rig: position, zoom and modifier transforms with the main camera at the bottom.
struct CameraRig {
    engine::GameObject* camera = nullptr;
    engine::Transform* position = nullptr;
};
CameraRig BuildCameraRig();

// The tower with its floors' art, the ground and rocks under it, and where its slots and the
// camera's view of its top hang.
struct TowerWorld {
    Tower* tower = nullptr;
    // Parent of the four avatar slots; rides on the top floor.
    engine::Transform* avatarSlots = nullptr;
    // Where the camera looks at the tower's top from.
    engine::Transform* topView = nullptr;
    engine::Transform* sections = nullptr;
    ColorOverride* groundColor = nullptr;
};
TowerWorld BuildTower();

// The sky's scenery and the colour theme that tints it and the tower.
struct Scenery {
    engine::GameObject* clouds = nullptr;
    engine::GameObject* clouds2 = nullptr;
};
Scenery BuildScenery(engine::Transform* cameraPosition);
