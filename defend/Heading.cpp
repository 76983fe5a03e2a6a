/*
 * Sums the last few frame steps in LateUpdate and turns the root to the angle of the sum, which
 * equals that of the mean.
 */
#include "defend/Heading.h"

#include <cmath>

#include "engine/GameObject.h"

void Heading::Awake() {
    if (rootTransform == nullptr) rootTransform = transform();
}

void Heading::PoolStart(bool /*firstTime*/) {
    prevPos = transform()->position();
    // Steps from an earlier use would bend the first headings.
    lastPositions.clear();
}

void Heading::LateUpdate() {
    if (rootTransform == nullptr) return;
    engine::Vector3 now = transform()->position();
    lastPositions.push_back(now - prevPos);
    prevPos = now;
    while (static_cast<int32_t>(lastPositions.size()) > positionsQuantity)
        lastPositions.pop_front();
    engine::Vector3 s;
    for (const engine::Vector3& step : lastPositions) s = s + step;
    // A sum of (-1, 0) gives a y scale of -1 and an angle of 180.
    transform()->SetLocalScale({1, s.x >= 0 ? 1.0f : -1.0f, 1});
    rootTransform->SetRotation(
        engine::Quaternion::Euler(0, 0, std::atan2(s.y, s.x) * engine::Mathf::Rad2Deg));
}
