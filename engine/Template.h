#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;

// A named object template: a builder that fills a fresh root object with components and
// children, as an editor's saved object would. Templates are registered once and live for the
// whole program; each has an instance id from the engine's counter (pools key their stacks by it).
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    const std::string& name() const { return name_; }
    int32_t GetInstanceID() const { return instanceId_; }

    // Registers a template; registering a name again replaces its builder and keeps its id.
    static const Template& Register(const std::string& name, Builder builder);
    // The template of that name, or null.
    static const Template* Find(const std::string& name);

    // Builds a copy named "<name>(Clone)". The first form keeps the placement the builder gave
    // the root; the second places it at a world position and rotation, under a parent if given.
    GameObject* Instantiate() const;
    GameObject* Instantiate(Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr) const;
    // A copy as a child of `parent`, keeping the builder's local placement.
    GameObject* Instantiate(Transform* parent) const;

    // The placement the builder gives the root: the template's own position and rotation. Known
    // once any copy has been built (every build records it).
    Vector3 position() const { return ownPosition_; }
    Quaternion rotation() const { return ownRotation_; }

private:
    Template(std::string name, Builder builder);
    GameObject* Build(Transform* parent, const Vector3* position, const Quaternion* rotation) const;

    std::string name_;
    Builder builder_;
    int32_t instanceId_;
    mutable Vector3 ownPosition_;
    mutable Quaternion ownRotation_;
};

// Free spellings in the engine's style.
inline GameObject* Instantiate(const Template& t) { return t.Instantiate(); }
inline GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return t.Instantiate(position, rotation, parent);
}

} // namespace engine
