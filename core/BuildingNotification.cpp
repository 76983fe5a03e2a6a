/*
 * Removes short building notices, either through the pool when their animation reports its end or
 * by a timer matched to a glide.
 */
#include "core/BuildingNotification.h"

#include "core/AutoDestroy.h"
#include "core/Pool.h"
#include "engine/GameObject.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"

void BuildingNotification::AnimationReady() { Pool::Destroy(gameObject()); }

void GenieBuildingNotification::Start() {
    transform()->SetLocalPosition(from);
    auto* glide = InterpolationController::CreateInterpolation<PositionInterpolation>();
    // The lambda captures this copy, so evaluating the curve does not depend on the component
    // still existing.
    engine::AnimationCurve curve = interpolationCurve;
    glide->Init(
        transform(), from, to, [curve](float x) { return curve.Evaluate(x); }, interpolationTime, 0,
        true);
    auto* autoDestroy = gameObject()->AddComponent<AutoDestroy>();
    autoDestroy->time = interpolationTime;
}
