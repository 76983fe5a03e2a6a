/*
 * Answers random-point and containment queries for the flight box, each one moving the box to this
 * object's current position first.
 */
#include "defend/EnemiesFlightArea.h"

#include "engine/Transform.h"

// Overwrites gameArea.position, so a value set there by hand lasts only until the next query, and
// a direct read shows where the box was last asked about.
const Area3D& EnemiesFlightArea::Placed() {
    gameArea.position = transform()->position();
    return gameArea;
}

engine::Vector3 EnemiesFlightArea::GetRndAreaPosition(engine::RandomGenerator& random) {
    return Placed().GetRndPoint(&random);
}

engine::Vector3 EnemiesFlightArea::GetRndAreaPositionToLeft(float x,
                                                            engine::RandomGenerator& random) {
    return Placed().GetRndPointToLeft(x, &random);
}

engine::Vector3 EnemiesFlightArea::GetRndAreaPositionToRight(float x,
                                                             engine::RandomGenerator& random) {
    return Placed().GetRndPointToRight(x, &random);
}

bool EnemiesFlightArea::Contains(engine::Vector2 point) { return Placed().Contains(point); }

bool EnemiesFlightArea::Contains(engine::Vector3 point) { return Placed().Contains(point); }
