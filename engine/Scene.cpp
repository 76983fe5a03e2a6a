#include "engine/Scene.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    Engine::Get().sceneBuilders_[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Engine::Get().sceneBuilders_.count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Get();
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    // The last request of a frame wins, as with the engine's own queue.
    e.pendingLoad_ = name;
    e.loadPending_ = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        op->done_ = true;
        op->progress_ = 1;
        return op;
    }
    Engine& e = Engine::Get();
    LoadScene(name);
    e.pendingAsync_ = op;
    return op;
}

void SceneManager::ReloadActiveScene() { LoadScene(GetActiveScene().name()); }

Scene& SceneManager::GetActiveScene() { return *Engine::Get().activeScene_; }

std::vector<Scene*> SceneManager::loadedScenes() {
    Engine& e = Engine::Get();
    return {e.activeScene_, e.persistentScene_};
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Get().sceneLoaded_; }

void DontDestroyOnLoad(GameObject* obj) {
    if (obj == nullptr) return;
    Engine& e = Engine::Get();
    if (obj->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects (\"" + obj->name() +
                          "\")");
        return;
    }
    if (obj->rootScene_ == e.persistentScene_) return;
    e.RemoveRoot(obj);
    e.AddRoot(e.persistentScene_, obj);
}

} // namespace engine
