/*
 * Holds an object on the game manager's waitables list between its hand-out by the pool and its
 * end. A death and a return to the pool run the same two steps, Unsubscribe and Unregister. When
 * both endings happen, the second finds the handler id at 0 and the object off the list, and
 * changes nothing.
 */
#include "core/Waitable.h"

#include <algorithm>

#include "core/GameManager.h"
#include "defend/Life.h"

void Waitable::Awake() { life = GetComponent<Life>(); }

void Waitable::PoolStart(bool /*firstTime*/) {
    if (GameManager* manager = GameManager::Instance()) manager->waitables.push_back(this);
    // A nonzero id means that an earlier subscription still stands, so a repeated PoolStart adds
    // no second handler.
    if (life != nullptr && deathHandler_ == 0) {
        deathHandler_ = life->RegisterToOnDeathEvent(
            [this](engine::GameObject* sceneObject, bool killed) { OnDeath(sceneObject, killed); },
            this);
    }
}

void Waitable::PoolOnDestroy() {
    Unsubscribe();
    Unregister();
}

void Waitable::OnDeath(engine::GameObject* /*sceneObject*/, bool /*killed*/) {
    Unsubscribe();
    Unregister();
}

void Waitable::Unsubscribe() {
    if (deathHandler_ != 0 && life != nullptr) life->UnregisterToOnDeathEvent(deathHandler_);
    deathHandler_ = 0;
}

void Waitable::Unregister() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    auto& list = manager->waitables;
    auto it = std::find_if(list.begin(), list.end(),
                           [this](const engine::Ref<Waitable>& w) { return w.get() == this; });
    if (it != list.end()) list.erase(it);
}
