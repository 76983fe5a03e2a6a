/*
 * Works out the edges, containment tests and random points of an axis-aligned box, all from the
 * one centre that PositionWithPivot gives. Random points are drawn as offsets from that centre, so
 * the left and right variants only narrow the x range.
 */
#include "core/Area3D.h"

#include <algorithm>

#include "core/Utils.h"

engine::Vector3 Area3D::PositionWithPivot() const {
    // With position 10, size 4 and pivot 0.5 the centre is 12, and the edges lie at 10 and 14.
    return {position.x + pivot.x * size.x, position.y + pivot.y * size.y,
            position.z + pivot.z * size.z};
}

float Area3D::Left() const { return PositionWithPivot().x - size.x / 2; }
float Area3D::Right() const { return PositionWithPivot().x + size.x / 2; }
float Area3D::Bottom() const { return PositionWithPivot().y - size.y / 2; }
float Area3D::Top() const { return PositionWithPivot().y + size.y / 2; }
float Area3D::Front() const { return PositionWithPivot().z - size.z / 2; }
float Area3D::Back() const { return PositionWithPivot().z + size.z / 2; }

bool Area3D::Contains(engine::Vector2 point) const {
    return Left() <= point.x && point.x <= Right() && Bottom() <= point.y && point.y <= Top();
}

bool Area3D::Contains(engine::Vector3 point) const {
    return Contains(engine::Vector2{point.x, point.y}) && Front() <= point.z && point.z <= Back();
}

engine::Vector3 Area3D::RndPointWithX(float xMin, float xMax, engine::RandomGenerator* rnd) const {
    const engine::Vector3 centre = PositionWithPivot();
    const float dx = Utils::RndRange(xMin, xMax, rnd);
    const float dy = Utils::RndRange(-size.y / 2, size.y / 2, rnd);
    const float dz = Utils::RndRange(-size.z / 2, size.z / 2, rnd);
    return {centre.x + dx, centre.y + dy, centre.z + dz};
}

engine::Vector3 Area3D::GetRndPoint(engine::RandomGenerator* rnd) const {
    return RndPointWithX(-size.x / 2, size.x / 2, rnd);
}

engine::Vector3 Area3D::GetRndPointToLeft(float x, engine::RandomGenerator* rnd) const {
    const float half = size.x / 2;
    // The world x becomes an offset from the centre, clamped so that it cannot widen the range:
    // with centre 12 and size 4, x = 20 gives 2, which allows the whole box.
    const float local = std::clamp(x - PositionWithPivot().x, -half, half);
    return RndPointWithX(-half, local, rnd);
}

engine::Vector3 Area3D::GetRndPointToRight(float x, engine::RandomGenerator* rnd) const {
    const float half = size.x / 2;
    // At or past the right edge this equals `half`, so the point lies on that edge.
    const float local = std::clamp(x - PositionWithPivot().x, -half, half);
    return RndPointWithX(local, half, rnd);
}
