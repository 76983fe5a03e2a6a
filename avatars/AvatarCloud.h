#pragma once

#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Template;
class Transform;
} // namespace engine

class AvatarSlot;
class GameManager;
class Levitation;
class SmoothFollow;
class StoreVase;
class UnlockAvatarCloud;

// A small floating cloud that carries one avatar copy onto an avatar slot: the player drags it
// until the avatar is over a slot, or taps it, and the avatar jumps there. The avatar it replaces
// is disposed of by where it came from. Each kind of cloud decides how placing works.
class AvatarCloud : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IDragHandler {
public:
    static constexpr float PRICE_TAG_SCALE = 0.7f;
    static constexpr const char* AVATAR_SWAP_SFX = "sfx_char_swap";

    engine::Ref<GameManager> gameManager;
    // Where the carried avatar sits; also the point that snaps onto slots.
    engine::Ref<engine::Transform> avatarSlot;
    bool interactable = false;
    engine::Ref<::Avatar> currentAvatar;
    // Shown on the reward overlay: its badge draws there.
    bool rewardedCloud = false;
    bool dragging = false;
    const engine::Template* avatarTemplate = nullptr;
    // The candidate slots while held; empty otherwise.
    std::vector<engine::Ref<AvatarSlot>> avSlots;
    engine::Ref<Levitation> levitation;
    engine::Vector3 fingerDownPosition;
    engine::Ref<SmoothFollow> smoothFollow;
    engine::Ref<StoreVase> gemVase;
    // The unlock cloud last credited by HandleSwap.
    engine::Ref<UnlockAvatarCloud> avatarUnlockCloud;
    // Width and height of the box around a slot within which a dragged avatar snaps onto it.
    engine::Vector2 snappRange{1.2f, 1.9f};
    std::string avatarSortingLayer = "Action";
    int avatarLayerOrder = 1;
    engine::Ref<engine::Transform> newTagTransform;
    const engine::Template* newTagTemplate = nullptr;
    engine::Ref<engine::GameObject> newTag;
    // The tap detector: a hold of at most clickTimer seconds is a tap.
    float clickTimer = 0.1f;
    float timer = 0;
    bool click = false;

    bool Dragging() const { return dragging; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

    virtual void SetAvatarTemplate(const engine::Template* avatarTemplate);
    virtual void SpawnAvatar();
    // Puts the carried avatar on the slot by the kind's rule.
    virtual void SwapAvatar(AvatarSlot* slot) = 0;
    virtual void UpdateNewTag();

    void DragClick(const engine::PointerEventData& data);
    AvatarSlot* GetNearestSlotIndex(engine::Vector2& distance) const;
    AvatarSlot* GetNearestEmptySlotIndex(engine::Vector2& distance) const;
    void HandleSwap(::Avatar* slotAvatar, bool returnToStockIfNecessary);
    engine::GameObject* GeneratePrice(const std::string& sku, engine::Transform* priceTransform);
    engine::GameObject* GenerateStack(int quantity, engine::Transform* stackTransform);
    void SwapSound();

    // The nearest candidate to `from` by squared distance, the first of equals winning; `distance`
    // is the winner's offset (slot − from) in x and y, infinite when none qualifies and zero when
    // there are no candidates at all.
    static AvatarSlot* NearestSlot(const std::vector<engine::Ref<AvatarSlot>>& candidates,
                                   engine::Vector3 from, bool onlyFree, engine::Vector2& distance);
    // Draws the avatar as a black silhouette: its frame and every piece on it.
    static void Blacken(::Avatar* avatar);
    // The snapping box is centred on the slot, closed on its low sides and open on its high ones.
    static bool InSnapBox(engine::Vector2 offset, engine::Vector2 range);

protected:
    // The cloud's first frame, after the factory has set it up.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // After the slot took `placed`: faces it right, switches its colliders on, restores its
    // drawing, tells the game and plays the swap sound.
    void FinishPlacing(::Avatar* placed, ::Avatar* replaced);
    void SetFollowing(bool on);
    engine::Vector3 PointerToWorld(engine::Vector2 screen) const;

private:
    engine::Ref<engine::Camera> pressCamera_;
    // The game time of this hold's press.
    float pressTime_ = 0;
};
