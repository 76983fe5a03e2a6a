/*
 * Drags the avatar of one tower slot onto another and exchanges what the two slots hold. State
 * changes switch the collider, which makes the handle live in three of the game's states. Pointer
 * events set the dragging flag and move the handle; LateUpdate then tests for a swap and carries
 * the avatar along. A swap, a release, an emptied slot or a pull too far from the tower clears the
 * flag, and the handle snaps back to its slot.
 */
#include "avatars/SwapAvatarCloud.h"

#include <cmath>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarSlot.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "economy/GenieState.h"
#include "economy/VaseOpenedState.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "ui/ScreenMenu.h"

void SwapAvatarCloud::Awake() {
    if (collider == nullptr) collider = gameObject()->GetComponent<engine::Collider>();
    // Off until a state change turns it on.
    if (collider != nullptr) collider->SetEnabled(false);
    avatarSlot = gameObject()->GetComponentInParent<AvatarSlot>();
    GameEventDispatcher::OnStateChanged.Add(this, &SwapAvatarCloud::OnStateChanged);
}

void SwapAvatarCloud::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &SwapAvatarCloud::OnStateChanged);
}

void SwapAvatarCloud::OnStateChanged(GameState* /*from*/, GameState* to) {
    const bool on = dynamic_cast<GenieState*>(to) != nullptr ||
                    dynamic_cast<ContinueState*>(to) != nullptr ||
                    dynamic_cast<VaseOpenedState*>(to) != nullptr;
    if (collider != nullptr) collider->SetEnabled(on);
}

void SwapAvatarCloud::OnBeginDrag(engine::PointerEventData& /*data*/) {
    dragging = avatarSlot != nullptr && !avatarSlot->IsFree();
    // The menu reads a quick sideways drag as a swipe to the next tab; this one moves an avatar.
    if (dragging)
        if (auto* menu = engine::FindObjectOfType<ScreenMenu>(false)) menu->CancelScroll();
}

void SwapAvatarCloud::OnDrag(engine::PointerEventData& data) {
    if (!dragging) return;
    // The slot can lose its avatar while the finger is still down. Later drag events are then
    // ignored until a new OnBeginDrag.
    if (avatarSlot == nullptr || avatarSlot->IsFree()) {
        EndDrag();
        return;
    }
    if (const engine::Camera* camera = engine::Camera::main()) {
        const float depth = transform()->position().z - camera->transform()->position().z;
        transform()->SetPosition(
            camera->ScreenToWorldPoint({data.position.x, data.position.y, depth}));
    }
    const GameManager* manager = GameManager::Instance();
    const Tower* tower = manager != nullptr ? manager->tower.get() : nullptr;
    if (tower == nullptr) return;
    dragDistanceFromTower = transform()->position() - tower->GetCurrentTopPosition();
    // Squared lengths spare a square root: with the limit at 3, an offset of (2, 2, 0) gives 8
    // against 9 and holds, while (3, 1, 0) gives 10 and lets go.
    if (dragDistanceFromTower.sqrMagnitude() > maxDragDistance * maxDragDistance) EndDrag();
}

void SwapAvatarCloud::OnEndDrag(engine::PointerEventData& /*data*/) { EndDrag(); }

void SwapAvatarCloud::EndDrag() {
    // Cleared first, because UpdatePosition sends the handle home only when dragging is false.
    dragging = false;
    UpdatePosition();
}

void SwapAvatarCloud::LateUpdate() {
    if (!dragging) return;
    if (SwapAvatar()) dragging = false;
    UpdatePosition();
}

AvatarSlot* SwapAvatarCloud::GetNearestSlotIndex(engine::Vector2& offset,
                                                 const AvatarSlot* ignore) const {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    std::vector<engine::Ref<AvatarSlot>> others;
    // The handle's own slot is left out, or it could come out as the nearest and swap with itself.
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots)
        if (slot.get() != ignore) others.push_back(slot);
    return AvatarCloud::NearestSlot(others, transform()->position(), false, offset);
}

bool SwapAvatarCloud::SwapAvatar() {
    if (avatarSlot == nullptr || avatarSlot->IsFree()) return false;
    engine::Vector2 offset;
    AvatarSlot* other = GetNearestSlotIndex(offset, avatarSlot.get());
    // Both axes must pass: with 0.8 and 0.45, an offset of (0.5, -0.3) swaps, while (0.5, 0.45)
    // does not.
    if (other == nullptr || !(std::abs(offset.x) < std::abs(distanceToSwap.x)) ||
        !(std::abs(offset.y) < std::abs(distanceToSwap.y)))
        return false;
    // Both avatars are read before either slot is written, since the first write replaces what the
    // other slot held. If theirs is null, the exchange amounts to a move.
    Avatar* mine = avatarSlot->Avatar();
    Avatar* theirs = other->Avatar();
    other->Avatar(mine);
    avatarSlot->Avatar(theirs);
    engine::Audio::PostEvent(AVATAR_SWAP_SFX, gameObject());
    if (GameManager* manager = GameManager::Instance()) {
        manager->UpdateAvatarsZOrder();
        manager->UpdateAvatarsSoundState();
    }
    return true;
}

void SwapAvatarCloud::UpdatePosition() {
    if (!dragging) transform()->SetLocalPosition({0, 0, 0});
    // A held avatar follows the finger.
    if (avatarSlot != nullptr && !avatarSlot->IsFree())
        avatarSlot->Avatar()->transform()->SetPosition(transform()->position());
}
