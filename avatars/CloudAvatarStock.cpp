/*
 * Moves its object in a straight line from where it stood to the target, adds a curve's height on
 * top, and pools it after totalTime.
 */
#include "avatars/CloudAvatarStock.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void CloudAvatarStock::StockAvatar(Avatar* value, engine::Vector3 target) {
    origin = transform()->position();
    destination = target;
    avatar = value;
    if (value != nullptr) value->transform()->SetParent(transform(), true);
}

void CloudAvatarStock::Update() {
    duration += engine::Time::deltaTime();
    const float t = duration / totalTime;
    // The last frame can overshoot: 0.63 / 0.6 is 1.05, held at 1.
    const float u = std::clamp(t, 0.0f, 1.0f);
    engine::Vector3 position = origin + (destination - origin) * u;
    position.y += yCurve.Evaluate(t) * offSet.y;
    transform()->SetPosition(position);
    if (duration > totalTime) {
        // Reset for the next hop, since pooled objects are reused.
        duration = 0;
        Pool::Destroy(gameObject());
    }
}
