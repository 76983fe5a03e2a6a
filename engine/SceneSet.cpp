/*
 * Owns the loaded scenes, looks up builders by name and hands over the requested load once.
 */
#include "engine/SceneSet.h"

#include <algorithm>

namespace engine {

Scene* SceneSet::New(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->loaded_ = true;
    // The scene lives on the heap, so this pointer outlasts any growth of scenes_.
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    return raw;
}

void SceneSet::Drop(const Scene* scene) {
    std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
}

const SceneBuilder* SceneSet::Builder(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
}

std::optional<SceneSet::PendingLoad> SceneSet::TakePendingLoad() {
    if (!loadPending_) return std::nullopt;
    loadPending_ = false;
    PendingLoad load{std::move(pendingLoad_), std::move(pendingAsync_)};
    // A moved-from string may hold anything, so it is emptied explicitly.
    pendingLoad_.clear();
    pendingAsync_.reset();
    return load;
}

} // namespace engine
