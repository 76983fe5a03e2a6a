#pragma once

namespace engine {
class Template;
class Transform;
} // namespace engine
class ContinueReferences;

// The fusion place beside the tower's top, hidden until fusion opens: the platform with its four
// slots, the cauldron and its glow, the overlay, and the transition that takes the camera there.
void BuildFusionPlace(engine::Transform* references, engine::Transform* topView,
                      ContinueReferences& menu, const engine::Template* fusionScreen);
