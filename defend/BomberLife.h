#pragma once

#include <vector>

#include "defend/BirdLife.h"
#include "engine/Collider.h"
#include "engine/Ref.h"

// A bird that loses one point per hit, regains health when left alone and shrinks its collider
// as it weakens.
class BomberLife : public BirdLife {
public:
    // A health band and the collider radius that goes with it.
    struct HealthSpriteRadio {
        // Overwritten at the first frame: the bands split the full health evenly.
        float health = 1;
        float radio = 0.5f;
    };

    float healthRegen = 1;
    // Every hit removes exactly 1.
    bool normalizeDamage = true;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    std::vector<HealthSpriteRadio> sizes;
    // Seconds since the last damage.
    float regenTimer = 0;
    // Seconds without damage before the regeneration starts.
    float timeToRegen = 1;

    bool DealDamage(float damage) override;

    GAME_DESIGN_PARAMS(BomberLife, GD_FIELD(healthRegen, "ENEMIES", ""));

protected:
    void Start() override;
    void Update() override;

private:
    void SizeStep();
};
