/*
 * Passes the static scene calls on to the running engine's SceneSet and keeps each scene's root
 * list in step with the slot number stored in its roots. A load is only recorded here, as a name
 * and perhaps an operation. A leaving root normally blanks its slot, and the gaps are closed
 * later, by a read or by the next removals.
 */
#include "engine/Scene.h"

#include <algorithm>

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
        // Handed back already done, so that a caller polling isDone() doesn't wait for a load that
        // was never requested.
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

void Scene::ClearSlot(GameObject* go) {
    // A slot may be stale after the order was changed in place; then the root is looked for.
    if (go->rootSlot_ < roots_.size() && roots_[go->rootSlot_] == go) {
        // With four slots the second gap stays, since 2 * 2 is not above 4, and the third closes
        // the list.
        roots_[go->rootSlot_] = nullptr;
        // Closed at half at the latest, so a list nobody reads doesn't grow without end.
        if (static_cast<size_t>(++holes_) * 2 > roots_.size()) CloseGaps();
        return;
    }
    // roots() closes the gaps first, so the search and the erase work on a list without nulls.
    std::vector<GameObject*>& list = roots();
    auto it = std::find(list.begin(), list.end(), go);
    if (it == list.end()) return;
    const auto at = static_cast<size_t>(it - list.begin());
    list.erase(it);
    Renumber(at);
}

void Scene::CloseGaps() const {
    std::erase(roots_, nullptr);
    holes_ = 0;
    Renumber();
}

// Reads through every entry from `first` on, so the gaps must be closed before the call.
void Scene::Renumber(size_t first) const {
    for (size_t i = first; i < roots_.size(); ++i) roots_[i]->rootSlot_ = i;
}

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
    // A repeated call leaves the object where it stands among the persistent roots.
    if (obj->rootScene_ == persistent) return;
    e.RemoveRoot(obj);
    e.AddRoot(persistent, obj);
}

} // namespace engine
