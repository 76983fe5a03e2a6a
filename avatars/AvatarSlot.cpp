/*
 * Puts an avatar on the slot through Seat, which both setters share; they differ in telling the
 * listeners and in the choice of position.
 */
#include "avatars/AvatarSlot.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

void AvatarSlot::Awake() {
    // An avatar placed under the slot in the scene is adopted with the slot's draw order.
    if (::Avatar* placed = GetComponentInChildren<::Avatar>()) Avatar(placed);
}

void AvatarSlot::Avatar(::Avatar* avatar) {
    avatar_ = avatar;
    if (avatar_ != nullptr) Seat(avatar_.get(), false);
    // Raised last, so listeners that query the slot already see the new occupant.
    onAvatarChanged.Raise(avatar_.get());
}

void AvatarSlot::SetAvatar(::Avatar* avatar, bool worldPositionStays) {
    avatar_ = avatar;
    if (avatar_ != nullptr) Seat(avatar_.get(), worldPositionStays);
}

void AvatarSlot::RecordSku() { recordedSku = IsFree() ? std::string() : avatar_->GetBlueJarSku(); }

void AvatarSlot::Seat(::Avatar* avatar, bool worldPositionStays) {
    // Parenting keeps the world position; zeroing the local one afterwards is what moves the
    // avatar onto the slot.
    avatar->transform()->SetParent(transform(), true);
    if (!worldPositionStays) avatar->transform()->SetLocalPosition(engine::Vector3{});
    if (auto* renderer = avatar->GetComponentInChildren<engine::SpriteRenderer>(true)) {
        renderer->SetSortingOrder(zOrder);
    }
}
