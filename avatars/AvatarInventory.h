#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "avatars/Avatar.h"
#include "economy/ShoppingCart.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine
class AvatarInventoryPage;
class AvatarSlot;
class BlueVaseAvatarCloud;
class Fader;
class RarityTag;
class ScreenCanvas;

// The avatar picker: four pages of picker clouds, one per rarity band, from which the player
// drags avatars onto the slots. Copies without spare stock go into its own cart, paid when it
// closes.
class AvatarInventory : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr float pageInterpolationTime = 0.2f;
    static constexpr float fadeTime = 0.4f;
    static constexpr float BLOCKED_TOCUH_COLL_Z_SIZE = 2;
    static constexpr float UNBLOCKED_TOCUH_COLL_Z_SIZE = 0.3f;
    static constexpr int PAGES = 4;

    engine::Ref<engine::Transform> pagesParent;
    // How far apart the pages stand side by side in the row.
    float pageSpacing = 8;
    const engine::Template* pageTemplate = nullptr;
    engine::Ref<engine::Transform> pageLabelTransform;
    engine::Ref<Fader> prevPageBtnFader;
    engine::Ref<Fader> nextPageBtnFader;
    const engine::Template* avInvScreenTemplate = nullptr;
    engine::Ref<Fader> pageLabelFader;
    std::array<engine::Ref<AvatarInventoryPage>, PAGES> pages;
    engine::Ref<RarityTag> rarityTag;
    static inline int prevPage = 0;
    static inline int currPage = 0;
    static inline Avatar::AvatarRarity currRarity = Avatar::AvatarRarity::Common;
    engine::Ref<ScreenCanvas> avInvScreen;
    // Run when the background is tapped or the pushed screen goes back.
    std::function<void()> OnBackgroundClick = [] {};

    const std::shared_ptr<ShoppingCart>& shoppingCart() const { return shoppingCart_; }

    void Deploy(engine::Transform* deployOrigin);
    void Close();
    void CheckoutCart(ShoppingCart::CheckoutCallback callback);
    bool CanCheckout() const;
    void CleanShoppingCart();
    void UpdateCloudsTags();
    void SetPage(int index, bool instant);
    void PrevPage();
    void NextPage();
    void BackgroundClick();
    void FadeOut();
    void FadeIn();
    void OnPointerClick(engine::PointerEventData& data) override;

    // Page i lists rarity i + 1; page 0 the Basic avatars first, then the Common ones.
    static std::vector<const engine::Template*> GetPageAvatarsTemplates(int pageIndex);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Initialization(float delay);
    engine::Routine InternalDeploy(engine::Ref<engine::Transform> deployOrigin);
    engine::Routine DelayedBlockTouches(bool block, float delay);
    engine::Routine PoolAfter(float seconds);
    void PageUpdate(bool instant);
    void FocusOnPage(int index, bool instant);
    void OnScreenGoBack();
    // The slots the picker's clouds place on now.
    static std::vector<AvatarSlot*> TargetSlots();
    // A cart that cannot be paid at close takes back what it was to pay for: the unpaid copies
    // leave their slots and the cart is emptied, so nothing stays placed unpaid.
    void TakeBackUnpaid();

    std::shared_ptr<ShoppingCart> shoppingCart_;
    bool closing_ = false;
};

// One page of the picker: a cloud for each unlocked avatar of its rarity band at its places,
// and silhouettes of locked ones on the first free places up to four.
class AvatarInventoryPage : public engine::Component {
public:
    static constexpr float defaultHideDelay = 0.8f;
    static constexpr int MinElements = 4;

    const engine::Template* elementTemplate = nullptr;
    // The places' layout: rows of this many, this far apart.
    int columns = 4;
    engine::Vector2 spacing{1.2f, 1.3f};
    std::vector<const engine::Template*> avatarTemplates;
    std::vector<engine::Ref<engine::GameObject>> elements;
    std::shared_ptr<ShoppingCart> shoppingCart;
    std::vector<engine::Ref<BlueVaseAvatarCloud>> clouds;

    void Setup(std::vector<const engine::Template*> avatars, std::shared_ptr<ShoppingCart> cart);
    void Deploy(engine::Transform* deployOrigin);
    void Show();
    void Hide(float delay);
    void FadeOut(float seconds);
    void FadeIn(float seconds);

protected:
    void OnDestroy() override;

private:
    engine::Routine HideAfter(float delay);
    engine::RoutineHandle hide_;
};
