/*
 * Takes a copy of a template from the pool, places it and tells its components about the birth.
 * The overloads only choose template, parent, position and rotation, and all of them end in Core.
 * Where neither the caller nor a parent supplies a value, the owner's is used, or zero when there
 * is no owner.
 */
#include "defend/Spawner.h"

#include <vector>

#include "core/Pool.h"
#include "defend/BirdLife.h"
#include "defend/RoundTrace.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::Template;
using engine::Transform;
using engine::Vector3;

Spawner::Spawner(GameObject* owner, const Template* t) : spawner(owner), spawnTemplate(t) {}

Vector3 Spawner::OwnPosition() const {
    return spawner != nullptr ? spawner->transform()->position() : Vector3{};
}

Vector3 Spawner::OwnEuler() const {
    return spawner != nullptr ? spawner->transform()->eulerAngles() : Vector3{};
}

GameObject* Spawner::Spawn() { return Core(spawnTemplate, nullptr, OwnPosition(), OwnEuler()); }

GameObject* Spawner::Spawn(Vector3 position) {
    return Core(spawnTemplate, nullptr, position, OwnEuler());
}

GameObject* Spawner::Spawn(Transform* parent) {
    if (parent == nullptr) return Core(spawnTemplate, nullptr, OwnPosition(), OwnEuler());
    return Core(spawnTemplate, parent, parent->position(), parent->eulerAngles());
}

GameObject* Spawner::Spawn(const Template& t, Transform* parent) {
    // The template is remembered by address, so it must outlive this spawner's use of it, and
    // later calls that name no template will spawn it again.
    spawnTemplate = &t;
    return Spawn(parent);
}

GameObject* Spawner::Spawn(const Template& t, Vector3 position) {
    spawnTemplate = &t;
    return Core(spawnTemplate, nullptr, position, OwnEuler());
}

GameObject* Spawner::Spawn(const Template& t, Vector3 position, Transform* parent) {
    spawnTemplate = &t;
    return Core(spawnTemplate, parent, position,
                parent != nullptr ? parent->eulerAngles() : OwnEuler());
}

GameObject* Spawner::Core(const Template* t, Transform* parent, Vector3 position, Vector3 euler) {
    if (t == nullptr) return nullptr;
    GameObject* copy = Pool::Instantiate(*t);
    if (copy == nullptr) return nullptr;
    Transform* at = copy->transform();
    // The parent comes first because the position and rotation set next are world values, which a
    // later change of parent would disturb.
    at->SetParent(parent, false);
    at->SetPosition(position);
    at->SetEulerAngles(euler);
    // Kept between spawns so a steady stream of births does not allocate.
    told_.clear();
    copy->GetComponents(told_);
    // Told only after placing, so a component's Spawn sees the final position, rotation and
    // parent.
    for (ISpawneable* s : told_) s->Spawn(*this);
    // Only copies with a BirdLife on the object itself are traced, so other spawned things leave
    // no bird line.
    if (copy->GetComponent<BirdLife>() != nullptr) RoundTrace::BirdSpawned(copy);
    return copy;
}
