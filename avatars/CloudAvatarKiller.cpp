/*
 * Moves its object by speed, scaled per axis by curves over game time, with the avatar as its
 * child. Once the visibility test fails, avatar and carrier go back to the pool.
 */
#include "avatars/CloudAvatarKiller.h"

#include "avatars/Avatar.h"
#include "core/Pool.h"
#include "core/Visibility.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void CloudAvatarKiller::Awake() {
    if (visibility == nullptr) visibility = gameObject()->GetComponentInChildren<Visibility>();
}

void CloudAvatarKiller::KillAvatar(Avatar* value) {
    avatar = value;
    // Keeps the avatar's world place, so it does not jump when the carrier takes it.
    if (value != nullptr) value->transform()->SetParent(transform(), true);
}

void CloudAvatarKiller::Update() {
    const float dt = engine::Time::deltaTime();
    const float now = engine::Time::time();
    engine::Vector3 step{speed.x * dt, speed.y * dt, speed.z * dt};
    step.x *= oscillations[0].Evaluate(now);
    step.y *= oscillations[1].Evaluate(now);
    step.z *= oscillations[2].Evaluate(now);
    transform()->SetPosition(transform()->position() + step);
    if (visibility != nullptr && !visibility->TestVisibility()) {
        // Returned separately and before its parent.
        if (avatar != nullptr) Pool::Destroy(avatar->gameObject());
        avatar.Reset();
        Pool::Destroy(gameObject());
    }
}
