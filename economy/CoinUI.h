#pragma once

#include <cstdint>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"

// One flying coin on the interface: it flies to a circle around a pivot, goes once around it
// and then on to the coins counter, which it counts up by its amount as it arrives.
class CoinUI : public engine::Component, public IPoolable {
public:
    engine::Vector3 origin, destination, pivotPoint;
    // Where the coin joins the circle, and where it may leave it.
    engine::Vector3 enterPoint, exitPoint;
    // Canvas units per second.
    float speed = 1600;
    bool inDone = false;
    bool rotateDone = false;
    int32_t rotateDir = 1;
    // Degrees turned on the circle so far.
    float angle = 0;
    int32_t amount = 0;

    void Setup(int32_t coins, engine::Vector3 start, engine::Vector3 end, engine::Vector3 pivot,
               float radius, bool clockWise);

    // The point where a line from the outer point touches the circle, in the x-y plane; the flag
    // picks one of the two.
    static engine::Vector3 CalculateTangentPoints(engine::Vector3 outerPoint,
                                                  engine::Vector3 circunferenceCenter, float radius,
                                                  bool clockWise);
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                  engine::Quaternion angle);

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

protected:
    void Update() override;
};
