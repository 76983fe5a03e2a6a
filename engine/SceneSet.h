#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Scene.h"

namespace engine {

// The registered scene builders, the loaded scenes (the active one and the one of the objects
// that survive loads) and the load asked for during the frame.
class SceneSet {
public:
    void Register(const std::string& name, SceneBuilder builder) {
        builders_[name] = std::move(builder);
    }
    bool IsRegistered(const std::string& name) const { return builders_.contains(name); }
    // The last request of a frame wins.
    void RequestLoad(const std::string& name) {
        pendingLoad_ = name;
        loadPending_ = true;
    }
    // Completed when the requested load happens.
    void SetPendingOperation(std::shared_ptr<AsyncOperation> op) { pendingAsync_ = std::move(op); }

    Scene& active() const { return *active_; }
    Scene& persistent() const { return *persistent_; }
    Event<Scene&, LoadSceneMode>& loaded() { return sceneLoaded_; }

private:
    friend class Engine;

    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };

    Scene* New(std::string name);
    void Drop(const Scene* scene);
    const SceneBuilder* Builder(const std::string& name) const;
    std::optional<PendingLoad> TakePendingLoad();

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingLoad_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    bool loadPending_ = false;
    Event<Scene&, LoadSceneMode> sceneLoaded_;
};

} // namespace engine
