#pragma once

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

class AvatarInventory;

// The picker's previous-page or next-page button in the world.
class AvatarInventoryPageButton : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Ref<AvatarInventory> inventory;
    bool next = true;

    void OnPointerClick(engine::PointerEventData& data) override;
};
