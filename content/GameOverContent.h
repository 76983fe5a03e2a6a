#pragma once

namespace engine {
class Template;
class Transform;
} // namespace engine

class GameOverReferences;

// The game-over scene data: the view of the tower's top, the genie's spot below it (where the
// main menu's genie stands, so the genie stays put when the run ends there), the genie that
// offers the continue, and the game-over screen.
void BuildGameOver(GameOverReferences& refs, engine::Transform* topView,
                   const engine::Template* genieTemplate);
