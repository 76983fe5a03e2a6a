#pragma once

#include "core/Area3D.h"
#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Random.h"

// The box the birds roam in, centred on this object wherever it stands.
class EnemiesFlightArea : public Singleton<EnemiesFlightArea> {
public:
    Area3D gameArea;

    engine::Vector3 GetRndAreaPosition(engine::RandomGenerator& random);
    engine::Vector3 GetRndAreaPositionToLeft(float x, engine::RandomGenerator& random);
    engine::Vector3 GetRndAreaPositionToRight(float x, engine::RandomGenerator& random);
    bool Contains(engine::Vector2 point);
    bool Contains(engine::Vector3 point);

private:
    // The box follows its object (the camera's rig moves it up with the tower).
    const Area3D& Placed();
};
