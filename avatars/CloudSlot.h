#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A parking place of a cloud around the genie or on the unlock stage.
class CloudSlot : public engine::Component {
public:
    // The cloud parked here, or none.
    engine::Ref<engine::GameObject> cloud;

    bool IsFree() const { return cloud == nullptr; }

protected:
    // Kept in the play plane, whatever depth its parent moves it to.
    void Update() override;
};
