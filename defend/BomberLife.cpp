/*
 * Keeps a time since the last hit, heals once that time is long enough, and fits the collider to
 * the health left. Start must have split the full health over the bands before SizeStep can choose
 * among them.
 */
#include "defend/BomberLife.h"

#include <algorithm>

#include "engine/Time.h"

bool BomberLife::DealDamage(float damage) {
    regenTimer = 0;
    return BirdLife::DealDamage(normalizeDamage ? 1.0f : damage);
}

void BomberLife::Start() {
    BirdLife::Start();
    // Three bands and a full health of 9 give 9, 6 and 3, so the first band stands for full
    // health.
    const auto n = static_cast<float>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i].health = TotalHealth() / n * (n - static_cast<float>(i));
}

void BomberLife::Update() {
    const float dt = engine::Time::deltaTime();
    regenTimer += dt;
    // The strict bounds keep a dead bird from healing back to life.
    if (timeToRegen <= regenTimer && 0 < health && health < TotalHealth())
        health = std::clamp(health + healthRegen * dt, 0.0f, TotalHealth());
    SizeStep();
    CountDownToPool();
}

// The nearest band at or above the current health; on equal distance the earlier band stays.
void BomberLife::SizeStep() {
    // With bands 9, 6 and 3, a health of 5 takes the band of 6: 3 lies below it and 9 is farther
    // off.
    if (health <= 0 || sizes.empty()) return;
    const HealthSpriteRadio* best = &sizes.front();
    for (size_t i = 1; i < sizes.size(); ++i) {
        const HealthSpriteRadio& band = sizes[i];
        if (health <= band.health && band.health - health < best->health - health) best = &band;
    }
    if (capsuleCollider != nullptr) capsuleCollider->SetRadius(best->radio);
}
