#include "engine/Scene.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    Engine::Get().scenes().Register(name, std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Engine::Get().scenes().IsRegistered(name);
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    Engine::Get().scenes().RequestLoad(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        op->done_ = true;
        op->progress_ = 1;
        return op;
    }
    LoadScene(name);
    Engine::Get().scenes().SetPendingOperation(op);
    return op;
}

void SceneManager::ReloadActiveScene() { LoadScene(GetActiveScene().name()); }

Scene& SceneManager::GetActiveScene() { return Engine::Get().scenes().active(); }

uint64_t HierarchyVersion() { return Engine::Get().hierarchyVersion(); }

std::vector<Scene*> SceneManager::loadedScenes() {
    SceneSet& scenes = Engine::Get().scenes();
    return {&scenes.active(), &scenes.persistent()};
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    return Engine::Get().scenes().loaded();
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj == nullptr) return;
    Engine& e = Engine::Get();
    if (obj->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects (\"" + obj->name() +
                          "\")");
        return;
    }
    Scene* persistent = &e.scenes().persistent();
    if (obj->rootScene_ == persistent) return;
    e.RemoveRoot(obj);
    e.AddRoot(persistent, obj);
}

} // namespace engine
