/*
 * Overwrites the whole position in every update; with no active target the object stays put.
 */
#include "defend/FollowObject.h"

#include "engine/Transform.h"

void FollowObject::Update() {
    if (toFollow == nullptr || !toFollow->activeSelf()) return;
    transform()->SetPosition(toFollow->transform()->position() + displacement);
}
