#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

namespace engine {
class Collider;
}
class AvatarSlot;
class GameState;

// The handle under each tower slot: between rounds the player drags an avatar from one slot to
// another, and the two slots exchange their avatars.
class SwapAvatarCloud : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    static constexpr const char* AVATAR_SWAP_SFX = "sfx_char_swap";

    engine::Ref<AvatarSlot> avatarSlot;
    // Within this offset in x and in y (strictly) of another slot the avatars swap.
    engine::Vector2 distanceToSwap{0.8f, 0.45f};
    // A hold dragged farther than this from the tower's top lets go.
    float maxDragDistance = 3;
    bool dragging = false;
    engine::Ref<engine::Collider> collider;
    engine::Vector3 dragDistanceFromTower;

    bool SwapAvatar();
    void EndDrag();
    void UpdatePosition();
    AvatarSlot* GetNearestSlotIndex(engine::Vector2& offset, const AvatarSlot* ignore) const;
    void OnStateChanged(GameState* from, GameState* to);

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
