#pragma once

namespace engine {
class Template;
class Transform;
} // namespace engine
class UIWidgetMaker;
class UnlockReferences;

// The unlock stage over the tower's top: the camera points, the gem cloud's slots, the unlock
// genie, the inventory jar, the confetti of the celebration, the unlock screen and its panel.
namespace UnlockStage {

// The bird that carries the pending unlock's gem in the defend phase.
const engine::Template& GemBird();

// Fills the unlock references; the stage rides under `topView`, so it follows the tower up.
void Build(UnlockReferences& refs, engine::Transform* topView, UIWidgetMaker* maker);

} // namespace UnlockStage
