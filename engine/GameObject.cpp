/*
 * Carries an object's changes to whatever depends on them: layers go to the physics, activity and
 * new components to the engine, and subtree changes to stamps on the object and its ancestors.
 * Attach links and stores a component before it raises the stamps and tells the engine.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Physics.h"

namespace engine {

GameObject* GameObject::Create(std::string name) {
    return Engine::Get().NewGameObject(std::move(name));
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    ++tagChanges_;
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // The physics keeps each collider's layer beside it, for the pair search.
    PhysicsWorld::LayerChanged(*this);
}

// Components die in reverse order of attachment, so a later one can still reach earlier ones.
GameObject::~GameObject() {
    // Components go before the object's own liveness token is cleared by ~Object.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

void GameObject::SetActive(bool value) {
    if (liveness()->target == nullptr) return;
    Engine::Get().SetActive(this, value);
}

Scene* GameObject::scene() const { return transform_->root()->gameObject()->rootScene_; }

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    NotePartsChange();
    // A dying object still owns the component, but the engine never hears of it.
    if (dying_ || liveness()->target == nullptr) return;
    Engine::Get().ComponentAdded(raw);
}

void GameObject::NotePartsChange() {
    // Adding to a grandchild raises three stamps: its own, its parent's and the root's.
    for (Transform* t = transform_; t != nullptr; t = t->parent()) ++t->gameObject()->partsStamp_;
}

void GameObject::NoteActivityChange() {
    for (Transform* t = transform_; t != nullptr; t = t->parent())
        ++t->gameObject()->activityStamp_;
}

} // namespace engine
