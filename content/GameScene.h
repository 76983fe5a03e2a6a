#pragma once

// Builds the game scene: the game manager with its scene data, the tower's place and its four
// avatar slots, and the scene singletons the game core relies on.
void BuildGameScene();
