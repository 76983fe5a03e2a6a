#pragma once

namespace engine {
class Transform;
}
struct TowerWorld;

// The build phase's scene data: its references holder under `references` (camera, shakes,
// curves, effects), the build screen's panel and notices, and the time bar on the HUD with its
// manager. Needs the interface layer built first.
void BuildBuildPhase(engine::Transform* references, const TowerWorld& world);
