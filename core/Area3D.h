#pragma once

#include "engine/Math.h"
#include "engine/Random.h"

// A box set in the editor; `pivot` shifts its centre by pivot × size.
struct Area3D {
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 size{1, 1, 1};
    engine::Vector3 pivot{0, 0, 0};

    engine::Vector3 PositionWithPivot() const;
    float Left() const;
    float Right() const;
    float Bottom() const;
    float Top() const;
    float Front() const;
    float Back() const;

    // Edges belong to the box; the 2D form ignores z.
    bool Contains(engine::Vector2 point) const;
    bool Contains(engine::Vector3 point) const;

    // Draws x, y, z in that order from `rnd`, or from the global source without one.
    engine::Vector3 GetRndPoint(engine::RandomGenerator* rnd = nullptr) const;
    engine::Vector3 GetRndPointToLeft(float x, engine::RandomGenerator* rnd = nullptr) const;
    engine::Vector3 GetRndPointToRight(float x, engine::RandomGenerator* rnd = nullptr) const;

private:
    engine::Vector3 RndPointWithX(float xMin, float xMax, engine::RandomGenerator* rnd) const;
};
