#include "content/Scenes.h"

#include "content/BirdFlight.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "engine/Scene.h"

void RegisterContent() {
    engine::SceneManager::Register("Loading", BuildLoadingScene);
    engine::SceneManager::Register("Game", BuildGameScene);
    engine::SceneManager::Register("FlightDemo", BirdFlight::BuildFlightDemoScene);
}
