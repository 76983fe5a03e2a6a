/*
 * Turns a screen point into a world ray and appends a result for each visible collider it meets to
 * the caller's list. Being enabled puts the component among the PointerEvents raycasters, and
 * being disabled takes it out. The camera is read afresh in each query, which leaves behind only
 * the warned flag.
 */
#include "engine/PhysicsRaycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

namespace engine {

void PhysicsRaycaster::OnEnable() { PointerEvents::Get().AddRaycaster(this); }

void PhysicsRaycaster::OnDisable() {
    if (auto* events = Engine::Get().FindModule<PointerEvents>()) events->RemoveRaycaster(this);
}

void PhysicsRaycaster::Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) {
    const Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        if (!warnedNoCamera_)
            Debug::LogWarning("PhysicsRaycaster on \"" + name() + "\" has no Camera beside it");
        warnedNoCamera_ = true;
        return;
    }
    const CameraView view = camera->View();
    if (!view.pixelRect.Contains(screenPosition)) return;
    const Vector3 start = view.ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
    const Vector3 forward = view.rotation * Vector3::forward();
    if (std::fabs(forward.z) < 1e-6f) return; // looking along the plane: nothing to meet

    const uint32_t mask = eventMask_ & camera->cullingMask();
    const PhysicsWorld& world = PhysicsWorld::Get();
    // The list may already hold other hits; only those from here on are sorted.
    const size_t first = out.size();
    for (Collider* c : world.colliders()) {
        if (!world.QuerySees(*c, mask)) continue;
        const float depth = c->transform()->TransformPoint(c->center()).z;
        // Solves start.z + forward.z * distance = depth: from z -10 with forward.z 1, depth 0
        // gives 10, while depth -12 gives -2, behind the camera, and is skipped.
        const float distance = (depth - start.z) / forward.z;
        if (distance <= 0) continue;
        const Vector3 at = start + forward * distance;
        if (!c->OverlapPoint(at.xy())) continue;
        RaycastResult hit;
        hit.gameObject = c->gameObject();
        hit.distance = distance;
        hit.worldPosition = at;
        hit.priority = priority();
        out.push_back(hit);
    }
    // Stable, so hits at equal distance keep the order of colliders().
    std::stable_sort(
        out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
        [](const RaycastResult& a, const RaycastResult& b) { return a.distance < b.distance; });
}

} // namespace engine
