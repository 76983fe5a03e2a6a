/*
 * Keeps the registered templates by name and builds object trees from them. Every Instantiate form
 * goes through Build, which runs the builder on a fresh root, records the placement it gave, then
 * parents and places the copy. Registry entries are never erased, so pointers to a template stay
 * good, including the one each copy's root keeps.
 */
#include "engine/Template.h"

#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<Template>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>> registry;
    return registry;
}
} // namespace

Template::Template(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)), instanceId_(Object::NextInstanceId()) {}

const Template& Template::Register(const std::string& name, Builder builder) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it != registry.end()) {
        // Replaced in place, so references handed out earlier see the new builder on their next
        // build.
        it->second->builder_ = std::move(builder);
        return *it->second;
    }
    auto t = std::unique_ptr<Template>(new Template(name, std::move(builder)));
    // Taken before the move: the object stays put on the heap while its owner goes into the map.
    const Template& ref = *t;
    registry.emplace(name, std::move(t));
    return ref;
}

const Template* Template::Find(const std::string& name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

GameObject* Template::Build(Transform* parent, const Vector3* position,
                            const Quaternion* rotation) const {
    GameObject* root = nullptr;
    // The whole tree is built before any of it wakes, as when a saved object is loaded.
    Engine::Get().BuildBatch([&] {
        root = GameObject::Create(name_ + "(Clone)");
        root->sourceTemplate_ = this;
        if (builder_) builder_(*root);
        // Read before parenting and placing, which would overwrite what the builder set.
        ownPosition_ = root->transform()->position();
        ownRotation_ = root->transform()->rotation();
        // With a position given, the root keeps its world scale under the parent; otherwise its
        // local values stay and the parent carries it along.
        if (parent != nullptr) root->transform()->SetParent(parent, position != nullptr);
        if (position != nullptr) root->transform()->SetPosition(*position);
        if (rotation != nullptr) root->transform()->SetRotation(*rotation);
    });
    return root;
}

GameObject* Template::Instantiate() const { return Build(nullptr, nullptr, nullptr); }

GameObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return Build(parent, &position, &rotation);
}

GameObject* Template::Instantiate(Transform* parent) const {
    return Build(parent, nullptr, nullptr);
}

} // namespace engine
