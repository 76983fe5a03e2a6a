/*
 * Turns a tap into one page step on the linked picker, if there is one.
 */
#include "avatars/AvatarInventoryPageButton.h"

#include "avatars/AvatarInventory.h"

void AvatarInventoryPageButton::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (inventory == nullptr) return;
    if (next)
        inventory->NextPage();
    else
        inventory->PrevPage();
}
