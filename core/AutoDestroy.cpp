#include "core/AutoDestroy.h"

#include "engine/Time.h"

void AutoDestroy::Start() { originalTime_ = time; }

void AutoDestroy::PoolAwake(bool /*firstTime*/) {
    originalTime_ = time;
    returned_ = false;
}

void AutoDestroy::PoolOnDestroy() {
    // May run twice in a row; restoring the countdown is idempotent.
    time = originalTime_;
}

void AutoDestroy::Update() {
    if (returned_) return;
    time -= engine::Time::deltaTime();
    if (time <= 0) {
        // Return once: the object may linger a frame before the pool takes it.
        returned_ = true;
        Pool::Destroy(gameObject());
    }
}
