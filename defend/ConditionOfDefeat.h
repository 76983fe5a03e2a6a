#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/IdSet.h"

// The defeat rule: the run is lost when every avatar on the tower is held by a bird and nothing
// has been in flight for `timeToGameOver` seconds (a projectile still flying may yet free one),
// or at once when the tower has no avatar left.
class ConditionOfDefeat : public engine::Component {
public:
    float timeToGameOver = 1;
    // Seconds every avatar has been held with nothing in flight.
    float gameOverTimer = 0;
    // An avatar has stood on the tower since the scene was loaded.
    bool gameStarted = false;
    bool gameOver = false;
    // Projectiles and effect objects in flight, by instance id.
    engine::IdSet bullets;

    void Reset() {
        gameOver = false;
        gameOverTimer = 0;
    }
    bool IsGameOver() const { return gameOver; }
    bool InOvertime() const { return 0 < gameOverTimer && gameOverTimer < timeToGameOver; }
    // Some slot holds an avatar that no bird holds.
    bool AnyAvatarInGame() const;
    bool AnyBulletInGame() const { return !bullets.empty(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleBulletSpawn(engine::GameObject* bullet);
    void HandleBulletDeath(engine::GameObject* bullet);
    void Defeat();

    bool subscribed_ = false;
};
