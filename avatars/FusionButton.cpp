/*
 * Offers the platform's fusion together with its price. Update polls the platform each frame: the
 * button is visible while the platform holds an avatar, but takes presses only while fusion is
 * available. The price tags, one per currency, are rebuilt on each avatar swap instead of each
 * frame, and a press goes on to the platform's Fuse.
 */
#include "avatars/FusionButton.h"

#include "avatars/FusionPlatform.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Takes the Ref by reference, so the caller's field is cleared too and the same tag is not pooled
// twice.
void ReturnTag(engine::Ref<engine::GameObject>& tag) {
    if (tag != nullptr) Pool::Destroy(tag.get());
    tag.Reset();
}

} // namespace

void FusionButton::Start() {
    if (canvasGroup == nullptr) canvasGroup = GetComponent<engine::CanvasGroup>();
    GameEventDispatcher::OnAvatarSwapped.Add(this, &FusionButton::OnAvatarSwapped);
    subscribed_ = true;
    // Hidden and inert until the first Update has looked at the platform.
    if (canvasGroup != nullptr) {
        canvasGroup->SetAlpha(0);
        canvasGroup->SetInteractable(false);
        canvasGroup->SetBlocksRaycasts(false);
    }
}

void FusionButton::OnDestroy() {
    if (subscribed_)
        GameEventDispatcher::OnAvatarSwapped.Remove(this, &FusionButton::OnAvatarSwapped);
    subscribed_ = false;
    ReturnTag(gemsPriceTag);
    ReturnTag(coinsPriceTag);
}

void FusionButton::Update() {
    if (canvasGroup == nullptr) return;
    const FusionPlatform* platform = FusionPlatform::Instance();
    canvasGroup->SetAlpha(platform != nullptr && platform->getAvatarCount() > 0 ? 1 : 0);
    const bool available = platform != nullptr && platform->FusionAvailable();
    canvasGroup->SetInteractable(available);
    // While fusion is unavailable, taps pass through to what lies behind, even if the button is
    // visible.
    canvasGroup->SetBlocksRaycasts(available);
}

void FusionButton::Fuse() {
    if (FusionPlatform* platform = FusionPlatform::Instance()) platform->Fuse();
}

void FusionButton::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    UpdatePriceTag();
}

void FusionButton::UpdatePriceTag() {
    const FusionPlatform* platform = FusionPlatform::Instance();
    if (platform == nullptr) return;
    // Called even for a cost of zero, because GeneratePrice also removes the old tag: a price
    // falling from 20 to 0 leaves none.
    GeneratePrice("gems", platform->CalculateCost("gems", addingShoppingCartPrice));
    GeneratePrice("coins", platform->CalculateCost("coins", addingShoppingCartPrice));
}

std::string FusionButton::GetCurrency() const {
    // The store is asked for only once the services are fully initialised.
    if (currSKU.empty() || !MarrowgateUtils::Services::FullInitReady()) return "";
    MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
    return store != nullptr ? store->GetProductListing(currSKU).currency.value_or("") : "";
}

void FusionButton::GeneratePrice(const std::string& currency, int count) {
    const bool coins = currency == "coins";
    // A reference, so the new tag lands in the field of its own currency. A name other than coins
    // counts as gems.
    engine::Ref<engine::GameObject>& tag = coins ? coinsPriceTag : gemsPriceTag;
    engine::Transform* root = coins ? coinsRoot.get() : gemsRoot.get();
    ReturnTag(tag);
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (count <= 0 || maker == nullptr || root == nullptr) return;
    engine::GameObject* made =
        coins ? maker->MakeFloatingPriceTagBlackCoins(root) : maker->MakeFloatingPriceTagGems(root);
    if (made == nullptr) return;
    tag = made;
    if (auto* text = made->GetComponentInChildren<engine::Text>())
        text->SetText(std::to_string(count));
    made->transform()->SetParent(root, false);
    // Puts the tag exactly on its root, whatever place the maker gave it.
    made->transform()->SetLocalPosition({0, 0, 0});
    made->transform()->SetLocalRotation(engine::Quaternion::identity());
}
