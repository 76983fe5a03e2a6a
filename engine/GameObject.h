#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

class Scene;
class Template;

// A named object in a scene with an active flag, a transform and an ordered list of components.
// The engine owns it; Create returns a borrowed pointer that stays valid until it is destroyed.
class GameObject final : public Object {
public:
    // A new root object in the active scene (or in the scene being built).
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    // Rises with every tag set on any object, for look-ups by tag that keep what they found.
    static uint64_t tagChanges() { return tagChanges_; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    Scene* scene() const;
    // The template this object was instantiated from (set on the root of an instance only).
    const Template* sourceTemplate() const { return sourceTemplate_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->typeIndex_ = detail::TypeIndexOf<T>();
        Attach(std::move(owned));
        return raw;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Rises whenever a component is added to or removed from this object or any object under
    // it, and whenever a child comes, goes or changes place among its siblings: while it stays
    // the same, a search of the subtree's components finds what it found before. Activity and
    // placement leave it alone, so a pooled copy keeps it across hand-outs.
    uint64_t partsStamp() const { return partsStamp_; }
    // Rises whenever this object or any object under it is switched on or off, or has one of its
    // components enabled or disabled: while it stays the same (with the parts stamp), every
    // activity and enabled flag in the subtree is as it was. Switching an ancestor leaves it alone.
    uint64_t activityStamp() const { return activityStamp_; }

    // First component of type T (or implementing interface T) on this object.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = ComponentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_->children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const Transform* t = transform_; t != nullptr; t = t->parent())
            t->gameObject()->GetComponents(out);
        return out;
    }

private:
    friend class Engine;
    friend class ObjectStore;
    friend class Transform;
    friend class Component;
    friend class PhysicsWorld;
    friend class Scene;
    friend class Template;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject*);

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    // Raises the parts stamp here and on every ancestor.
    void NotePartsChange();
    // Raises the activity stamp here and on every ancestor.
    void NoteActivityChange();

    std::string name_;
    std::string tag_ = "Untagged";
    static inline uint64_t tagChanges_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;
    Transform* transform_ = nullptr;
    Scene* rootScene_ = nullptr; // scene of the root of this object's hierarchy (set on roots)
    size_t rootSlot_ = 0;        // in its scene's roots, when a root (checked before it is used)
    const Template* sourceTemplate_ = nullptr;
    size_t storeIndex_ = 0;
    uint64_t partsStamp_ = 0;
    uint64_t activityStamp_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// A search by type that found nothing, remembered by the engine it ran in until a component that
// is a T could answer it.
struct SearchMiss {
    bool (*isA)(Component*);
    bool includeInactive;
    uint64_t engine = 0; // serial of the engine that remembers it; 0 for none
};
template <class T>
bool IsA(Component* c) {
    return ComponentAs<T>(c) != nullptr;
}
bool Remembers(const SearchMiss& miss);
void RememberMiss(SearchMiss& miss);
} // namespace detail

// First component of type T on an object in the loaded scenes, in hierarchy order. A search that
// found nothing is not repeated until a T is added or comes active, since scene singletons a
// scene lacks are asked for by every bird every frame.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    static detail::SearchMiss missed[2] = {{&detail::IsA<T>, false}, {&detail::IsA<T>, true}};
    detail::SearchMiss& miss = missed[includeInactive ? 1 : 0];
    if (detail::Remembers(miss)) return nullptr;
    for (Scene* scene : SceneManager::loadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
    }
    detail::RememberMiss(miss);
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren(out, includeInactive);
    return out;
}

} // namespace engine
