#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class GameObject;

// A loaded scene: its name and its root objects in sibling order.
class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots(); }
    int rootCount() const { return static_cast<int>(roots_.size()) - holes_; }

private:
    friend class Engine;
    friend class SceneSet;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;

    // In sibling order, with no gaps once closed.
    std::vector<GameObject*>& roots() const {
        if (holes_ > 0) CloseGaps();
        return roots_;
    }
    // A root that leaves only clears its slot: crowds of pooled clones leave tens of thousands of
    // roots, and shifting the list for each would cost in proportion to the crowd every time. The
    // gaps close when the list is next read.
    void ClearSlot(GameObject* go);
    void CloseGaps() const;
    // Each root's slot, from `first` on, after the list changed there.
    void Renumber(size_t first = 0) const;

    std::string name_;
    bool loaded_ = false;
    bool unloading_ = false; // roots are dropped all at once at the end, not one by one
    mutable std::vector<GameObject*> roots_;
    mutable int holes_ = 0;
};

enum class LoadSceneMode { Single };

// Progress of an asynchronous scene load.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

using SceneBuilder = std::function<void()>;

// Scenes are builder functions registered by name. A load asked for during a frame happens after
// that frame; objects marked with DontDestroyOnLoad survive it.
class SceneManager {
public:
    static void Register(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void ReloadActiveScene();
    static Scene& GetActiveScene();
    // The active scene, then the scene of the objects that survive loads.
    static std::vector<Scene*> loadedScenes();

    // Raised after a scene has been built and its objects woken.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
};

// The running engine's hierarchy version (Engine::hierarchyVersion).
uint64_t HierarchyVersion();

// Moves a root object (or the root of the given object) out of the active scene so that scene
// loads leave it alone.
void DontDestroyOnLoad(GameObject* obj);

} // namespace engine
