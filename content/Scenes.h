#pragma once

// Registers every scene and template of the game with the engine. Called once at start-up.
void RegisterContent();

// The scene the game opens with.
inline constexpr const char* FIRST_SCENE = "Loading";
