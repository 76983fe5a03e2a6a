/*
 * Maps five scene names to the functions that build them; "Loading" must stay registered, because
 * FIRST_SCENE names it as the scene the game opens with.
 */
#include "content/Scenes.h"

#include "content/BirdFlight.h"
#include "content/DeveloperScene.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "engine/Scene.h"

void RegisterContent() {
    engine::SceneManager::Register("Loading", BuildLoadingScene);
    engine::SceneManager::Register("Game", BuildGameScene);
    engine::SceneManager::Register("FlightDemo", BirdFlight::BuildFlightDemoScene);
    engine::SceneManager::Register("DeveloperTests", BuildDeveloperTestsScene);
    engine::SceneManager::Register("BossFight", BuildBossFightScene);
}
