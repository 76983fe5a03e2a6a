#pragma once

#include <cstdint>
#include <unordered_set>

#include "core/Singleton.h"

class Bullet;
class GameState;

// Counts the player's run of hits: every projectile that delivers an effect adds one, one that
// dies without delivering anything is a miss and ends the run, and so do five seconds without a
// hit (only in the defend phase proper).
class ComboController : public Singleton<ComboController> {
public:
    float resetTime = 5;
    // Seconds left before the run ends; 0 = no run.
    float timer = 0;
    int32_t combo = 0;
    // Since the scene was loaded.
    int32_t hits = 0;
    int32_t misses = 0;
    // Since the last game over.
    int32_t partialHits = 0;
    int32_t partialMisses = 0;
    // Projectiles whose death is no miss.
    std::unordered_set<int32_t> ignoreMiss;

    void Hit();
    void Miss();
    void EvaluateDeathBullet(Bullet* bullet);
    void IgnoreMiss(const engine::Object* object);
    void Reset();
    float GetHitRatio() const;
    float PartialHitRatio() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleStateChanged(GameState* previous, GameState* current);
    void HandleBulletDeath(engine::GameObject* bullet);
};
