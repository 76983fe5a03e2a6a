/*
 * Adds up scaled time and, once it passes the lifetime, lets a killable component die its own way
 * or else hands the object to the pool.
 */
#include "core/TimeAutoKill.h"

#include "defend/IKillable.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void TimeAutoKill::ForceKill() {
    if (t >= lifetime) return;
    t = lifetime;
    Update();
}

void TimeAutoKill::Update() {
    t += engine::Time::deltaTime();
    if (t <= lifetime) return;
    IKillable* killable = GetComponent<IKillable>();
    if (killable == nullptr) {
        Pool::Destroy(gameObject());
    } else if (!killable->IsDead()) {
        killable->Die(false);
    }
}
