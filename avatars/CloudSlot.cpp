/*
 * Puts its object back to world z = 0 on each frame that finds it elsewhere.
 */
#include "avatars/CloudSlot.h"

#include <cmath>
#include <limits>

#include "engine/Transform.h"

void CloudSlot::Update() {
    engine::Vector3 position = transform()->position();
    if (std::abs(position.z) > std::numeric_limits<float>::denorm_min()) {
        position.z = 0;
        transform()->SetPosition(position);
    }
}
