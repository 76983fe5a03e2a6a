#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// A portal: what touches it comes out at the same offset from the exit as it had from here.
class Teleporter : public engine::Component {
public:
    engine::Ref<engine::Transform> outPortalTransform;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Send(engine::GameObject* object);
};
