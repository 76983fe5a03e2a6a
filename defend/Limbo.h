#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}
class Avatar;
class BirdLife;
class GameState;
class Tower;

// Keeps the avatars that birds carried away. Each waits until the tower grows to its return
// height, which keeps rising while it waits; then it comes back, held by a bird in the defend
// phase (shoot the bird to free it) or falling onto the tower at the genie.
class Limbo : public Singleton<Limbo> {
public:
    struct ReturnBird {
        engine::Ref<Avatar> avatar;
        float height = 0;
    };

    int32_t returnHeightOffset = 30;
    float returnBirdSpeed = 1;
    const engine::Template* returnBirdTemplate = nullptr;
    // Stacks: the last sent is at the back.
    std::vector<ReturnBird> returnBirds;
    std::vector<ReturnBird> returnBirdsReached;
    GameState* gameState = nullptr;

    GAME_DESIGN_PARAMS(Limbo, GD_FIELD(returnHeightOffset, "GAME", ""),
                       GD_FIELD(returnBirdSpeed, "GAME", ""));

    // `bird` may be none (an avatar that found no free slot to fall into).
    void Send(Avatar* avatar, BirdLife* bird);
    // Kills every avatar in limbo.
    void Clear();
    int32_t AvatarsOk() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Avatar* Return();
    void SpawnBirdAndReturn();
    void ReturnAndFall();
    static void KillAll(std::vector<ReturnBird>& stack);

    void HandleTowerHeightChanged(Tower* tower);
    void HandleStateChanged(GameState* previous, GameState* current);
    void HandleGameOver() { Clear(); }
    void HandleLevelCompleted(int newLevel);
};
