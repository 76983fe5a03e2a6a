/*
 * Gives each life of a pooled bird one jar and decides that jar's fate when the bird dies. Start
 * hangs the jar for a new bird and PoolStart for a reused one. Hanging also registers Drop with
 * the Life above this object, and Drop either frees the jar to fall or returns it to the pool.
 */
#include "economy/TutorialVaseHolder.h"

#include "defend/Life.h"
#include "economy/DroppingVase.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"

void TutorialVaseHolder::PoolStart(bool firstTime) {
    // The first life is left to Start; hanging here as well would give a new bird two jars.
    if (!firstTime) Hang();
}

void TutorialVaseHolder::Hang() {
    if (vasePrefab == nullptr) return;
    engine::GameObject* jar =
        vasePrefab->Instantiate(transform()->position(), transform()->localRotation());
    if (jar == nullptr) return;
    jar->transform()->SetParent(transform(), true);
    vaseInstance = jar;
    // The handler id belongs to the old life_, so it is given back before life_ is looked up
    // again.
    if (life_ != nullptr) life_->UnregisterToOnDeathEvent(deathHandler_);
    life_ = GetComponentInParent<Life>();
    if (life_ != nullptr)
        deathHandler_ = life_->RegisterToOnDeathEvent(
            [this](engine::GameObject* dying, bool killed) { Drop(dying, killed); }, this);
}

void TutorialVaseHolder::Drop(engine::GameObject* /*dying*/, bool killed) {
    engine::GameObject* jar = vaseInstance.get();
    // Cleared before the jar is handled, so a second call finds none and does nothing.
    vaseInstance = nullptr;
    if (jar == nullptr) return;
    if (!killed) {
        Pool::Destroy(jar);
        return;
    }
    // The jar leaves the bird before it falls, keeping its world position, so it no longer moves
    // or vanishes with the bird.
    jar->transform()->SetParent(nullptr, true);
    if (auto* falling = jar->GetComponent<DroppingVase>()) falling->Drop();
}
