/*
 * Passes a teleport on to the Mover of the same object, if there is one.
 */
#include "defend/Teleport.h"

#include "defend/Mover.h"
#include "engine/GameObject.h"

void Teleport::TeleportToPosition(engine::Vector3 pos) {
    if (Mover* mover = GetComponent<Mover>()) mover->ResetMoverToPosition(pos);
}
