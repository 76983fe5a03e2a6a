#include "defend/Invincibility.h"

#include "engine/GameObject.h"

bool Invincibility::IsInvincible(const engine::GameObject* target) {
    if (target == nullptr || alive_ == 0) return false;
    for (const auto& c : target->components())
        if (auto* inv = engine::ComponentAs<Invincibility>(c.get());
            inv != nullptr && inv->IsInvincible())
            return true;
    return false;
}

bool InvincibilityZRange::IsInvincible() {
    if (enabled()) {
        const float z = transform()->position().z;
        if (z < vulnerabilityZRange.x || z > vulnerabilityZRange.y) return true;
    }
    return Invincibility::IsInvincible();
}

void InvincibilityZRange::Start() { myCollider = GetComponent<engine::Collider>(); }

// The engine has no end-of-frame step for components; the late step comes after every move of
// the frame, which is what matters here.
void InvincibilityZRange::LateUpdate() {
    if (myCollider == nullptr) return;
    const bool shouldBeOn = !IsInvincible();
    if (myCollider->enabled() != shouldBeOn) myCollider->SetEnabled(shouldBeOn);
}
