#include "defend/Life.h"

#include "core/Pool.h"
#include "defend/Invincibility.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"

// Also when the object is not made by the pool, so a plain copy knows its full health.
void Life::Awake() { TakeFullHealth(); }

void Life::TakeFullHealth() {
    if (totalHealthTaken_) return;
    totalHealthTaken_ = true;
    totalHealth_ = health;
    colliders.clear();
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Collider>())
        colliders.emplace_back(c);
    Invincibilities.clear();
    for (auto* inv : gameObject()->GetComponents<Invincibility>())
        Invincibilities.emplace_back(inv);
}

void Life::SetCollidersAndInvincibilities(bool on) {
    for (const auto& c : colliders)
        if (c != nullptr) c->SetEnabled(on);
    for (const auto& inv : Invincibilities)
        if (inv != nullptr) inv->SetEnabled(on);
}

bool Life::DealDamage(float damage) {
    health -= damage;
    if (health <= 0) Die(true);
    // Also after a death, and on a life that was already dead.
    OnDamageTaken.Raise(gameObject(), health);
    return dead_;
}

bool Life::Die(bool killed) {
    if (dead_) return false;
    dead_ = true;
    WakeStep(engine::FrameStep::Update);
    SetCollidersAndInvincibilities(false);
    if (spriteRenderer != nullptr) spriteRenderer->SetEnabled(false);
    if (killed && destroyParticlesTemplate != nullptr)
        Pool::Instantiate(*destroyParticlesTemplate, transform()->position(),
                          transform()->rotation());
    OnDeath.Raise(gameObject(), killed);
    if (destroyDelay < 0) destroyDelay = 0;
    destroyTimer = 0;
    return true;
}

void Life::Update() {
    // Alive, it has nothing to count down: it sleeps until it dies.
    if (!dead_) {
        SleepStep(engine::FrameStep::Update);
        return;
    }
    CountDownToPool();
}

void Life::CountDownToPool() {
    if (!dead_ || destroyTimer > destroyDelay) return;
    destroyTimer += engine::Time::deltaTime();
    if (destroyDelay <= destroyTimer) Pool::Destroy(gameObject());
}

void Life::PoolAwake(bool /*firstTime*/) {
    TakeFullHealth();
    health = totalHealth_;
}

void Life::PoolStart(bool /*firstTime*/) { OnSpawn.Raise(gameObject()); }

void Life::PoolOnDestroy() {
    dead_ = false;
    SetCollidersAndInvincibilities(true);
    if (spriteRenderer != nullptr) spriteRenderer->SetEnabled(true);
}
