/*
 * Sends an object that touches this one, by trigger or by collision, to the exit through one
 * shared step. Objects without an ITeleport stay where they are.
 */
#include "defend/Teleporter.h"

#include "defend/Teleport.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

void Teleporter::OnTriggerEnter(engine::Collider* other) {
    if (other != nullptr) Send(other->gameObject());
}

void Teleporter::OnCollisionEnter(const engine::Collision& collision) {
    Send(collision.gameObject);
}

void Teleporter::Send(engine::GameObject* object) {
    if (object == nullptr || outPortalTransform == nullptr) return;
    auto* teleport = object->GetComponent<ITeleport>();
    if (teleport == nullptr) return;
    // An object 0.5 above this portal comes out 0.5 above the exit.
    const engine::Vector3 offset = object->transform()->position() - transform()->position();
    teleport->TeleportToPosition(offset + outPortalTransform->position());
}
