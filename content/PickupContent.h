#pragma once

namespace engine {
class Transform;
}

// The build phase's pickups: the rows of coins and gems that the crew collects as the tower
// rises, and the power-up cloud the player can tap. `towerTop` rises with the tower; `context`
// is the build phase's root, whose spawners the phase switches on and off.
void BuildPickups(engine::Transform* towerTop, engine::Transform* context);
