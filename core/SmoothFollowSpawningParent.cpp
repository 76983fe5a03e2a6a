/*
 * Creates a separate object at this one's position that trails it through SmoothFollow, and makes
 * it the spawn parent of an AreaSpawner on this object, if present.
 */
#include "core/SmoothFollowSpawningParent.h"

#include "core/SmoothFollow.h"
#include "defend/AreaSpawner.h"
#include "engine/GameObject.h"

void SmoothFollowSpawningParent::Start() {
    auto* parent = engine::GameObject::Create(parentName);
    parent->transform()->SetPosition(transform()->position());
    auto* follow = parent->AddComponent<SmoothFollow>();
    follow->target = transform();
    follow->speed = speed;
    if (auto* spawner = GetComponent<AreaSpawner>()) spawner->spawnParent = parent->transform();
}
