#pragma once

#include <cstdint>

#include "defend/Life.h"

// The life of a bird: tells the game of its spawn and death, and a bird the player shot down may
// drop a gem or a coin.
class BirdLife : public Life {
public:
    enum class BirdType : int32_t { none = -1, YellowBird = 0, PurpleBird = 1, RedBird = 2 };

    static inline float gemProbability = 0.016f;
    static inline float coinProbability = 0.75f;
    BirdType birdType = BirdType::none;

    // Registers the drop rates as tunables the first time a bird is made.
    BirdLife();

    GAME_DESIGN_PARAMS(BirdLife, GD_STATIC(gemProbability, "ENEMIES", ""),
                       GD_STATIC(coinProbability, "ENEMIES", ""));

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleSpawn(engine::GameObject* bird);
    void HandleDeath(engine::GameObject* bird, bool killed);

    engine::HandlerId spawnHandler_ = 0;
    engine::HandlerId deathHandler_ = 0;
};
