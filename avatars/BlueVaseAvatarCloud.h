#pragma once

#include <memory>
#include <string>

#include "avatars/AvatarCloud.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine
class Fader;
class ShoppingCart;

// The avatar picker's cloud: an endless source of one avatar. Each copy dragged onto a slot is
// free from spare stock (counting the picker's pending changes) or when the slot recorded this
// avatar; otherwise it costs the avatar's blue-jar product, bought at once or carted to be paid
// when the picker closes. It shows its spare copies or its price on a tag.
class BlueVaseAvatarCloud : public AvatarCloud {
public:
    static constexpr float animatedAppearSpeed = 2;

    // True: a copy that costs something is bought at once; false: it goes into the cart.
    bool swapAvatar = true;
    float blueJarAppearGap = 0.3f;
    // How far the finger moves from its press before the cloud follows it.
    float minDragDistance = 0.3f;
    engine::Ref<engine::Transform> priceTransform;
    engine::Ref<Fader> fader;
    engine::Ref<engine::Transform> parentTransform;
    engine::Ref<engine::GameObject> priceTag;
    // The picker's cart, shared so that a cloud outliving its picker for a frame still has it.
    std::shared_ptr<ShoppingCart> shoppingCart;
    bool dragReleased = false;
    engine::Ref<engine::CanvasGroup> priceTagCG;
    // The slot to place on again once the store screen has answered.
    engine::Ref<AvatarSlot> targetSlot;

    void Generate(engine::Transform* cloudSlot, engine::Transform* parent,
                  std::shared_ptr<ShoppingCart> cart);
    void AnimateAppear(int order);
    void FinishAppear();
    void UpdatePrice();
    void ShowExpenditure(int price, const std::string& currency, AvatarSlot* slot);
    void OnStoreScreenReady(bool success);
    static std::string GetAvatarSKUForUse(const ::Avatar* avatar);
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    void OnAvatarSwapped(::Avatar* avatarIn, ::Avatar* avatarOut);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void SpawnAvatar() override;
    void SwapAvatar(AvatarSlot* slot) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine AppearAfter(float seconds);
    bool subscribed_ = false;
};
