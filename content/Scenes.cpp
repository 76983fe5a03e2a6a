#include "content/Scenes.h"

#include "content/LoadingScene.h"
#include "engine/Scene.h"

void RegisterContent() { engine::SceneManager::Register("Loading", BuildLoadingScene); }
