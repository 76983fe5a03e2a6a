/*
 * Drives a picker cloud from its appearance to the placing of its avatar. Generate sets the place
 * to follow and the cart and spawns the first copy; AnimateAppear grows the cloud and ends in
 * FinishAppear, which decides whether it reacts to presses. A drag that comes near a slot calls
 * SwapAvatar, which settles the payment, moves the copy into the slot and spawns a fresh one. When
 * the cart cannot cover the cost, targetSlot keeps the slot while the store screen is open, and
 * OnStoreScreenReady tries again.
 */
#include "avatars/BlueVaseAvatarCloud.h"

#include <cmath>
#include <optional>

#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/FusionPlatform.h"
#include "avatars/NewTag.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "economy/ShoppingCart.h"
#include "economy/StoreScreen.h"
#include "economy/UnlockManager.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/Fader.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/UIText.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::IStore;
using MarrowgateUtils::Services;

namespace {

constexpr float SPAWN_FADE = 0.4f;
constexpr float APPEAR_TIME = 0.3f;
constexpr engine::Color COINS_LABEL{1, 0.7f, 0, 1};
constexpr engine::Color GEMS_LABEL{0, 1, 1, 1};

IStore* Store() { return Services::GetInstance().GetStore(); }

// The index among the slots the picker places on now: the fusion platform's or the tower's.
int SlotIndex(const ::Avatar* avatar) {
    // While the fusion platform is visible, only its slots are searched. The result is used for
    // the trace alone, where -1 means that no slot was found.
    if (FusionPlatform::IsVisible()) {
        const std::vector<engine::Ref<AvatarSlot>>& slots = FusionPlatform::Instance()->Slots();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i] != nullptr && slots[i]->Avatar() == avatar) return static_cast<int>(i);
        return -1;
    }
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->GetAvatarSlotIndex(avatar) : -1;
}

} // namespace

void BlueVaseAvatarCloud::Awake() {
    fader = gameObject()->GetComponent<Fader>();
    if (fader != nullptr) fader->SetAlpha(1);
}

void BlueVaseAvatarCloud::Start() {
    AvatarCloud::Start();
    GameEventDispatcher::OnAvatarSwapped.Add(this, &BlueVaseAvatarCloud::OnAvatarSwapped);
    subscribed_ = true;
}

void BlueVaseAvatarCloud::Update() {
    AvatarCloud::Update();
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->Paused) return;
    // The tag has a canvas group of its own, so it copies the fader's alpha on each unpaused frame
    // to fade together with the cloud.
    if (priceTag != nullptr && fader != nullptr && priceTagCG != nullptr)
        priceTagCG->SetAlpha(fader->GetAlpha());
}

void BlueVaseAvatarCloud::OnDestroy() {
    AvatarCloud::OnDestroy();
    // A cloud destroyed before its Start has not subscribed, so there is nothing to remove.
    if (subscribed_)
        GameEventDispatcher::OnAvatarSwapped.Remove(this, &BlueVaseAvatarCloud::OnAvatarSwapped);
    subscribed_ = false;
    if (priceTag != nullptr) Pool::Destroy(priceTag.get());
    priceTag.Reset();
    // This is the copy still on the cloud. Copies already placed are not touched, because
    // SwapAvatar lets go of them.
    if (currentAvatar != nullptr) engine::Destroy(currentAvatar->gameObject());
    currentAvatar.Reset();
}

void BlueVaseAvatarCloud::Generate(engine::Transform* cloudSlot, engine::Transform* parent,
                                   std::shared_ptr<ShoppingCart> cart) {
    if (smoothFollow == nullptr) smoothFollow = gameObject()->GetComponent<SmoothFollow>();
    if (smoothFollow != nullptr) smoothFollow->SetTarget(cloudSlot);
    parentTransform = parent;
    shoppingCart = std::move(cart);
    SpawnAvatar();
}

void BlueVaseAvatarCloud::SpawnAvatar() {
    FadeIn(SPAWN_FADE);
    if (avatarTemplate == nullptr) return;
    AvatarCloud::SpawnAvatar();
    if (currentAvatar != nullptr) currentAvatar->origin = ::Avatar::Origin::blueVase;
    if (fader != nullptr) fader->Rebuild();
}

void BlueVaseAvatarCloud::FadeIn(float seconds) {
    if (fader == nullptr) return;
    // Set to zero first, so a cloud that was fully shown also fades in from nothing.
    fader->SetAlpha(0);
    fader->FadeIn(seconds);
}

void BlueVaseAvatarCloud::FadeOut(float seconds) {
    if (fader != nullptr) fader->FadeOut(seconds);
}

void BlueVaseAvatarCloud::AnimateAppear(int order) {
    // A negative order skips the staged start: the cloud keeps its scale and following, and only
    // waits 1 / speed seconds, such as 0.25 at speed 4. A speed of zero or less means no wait,
    // which also avoids the division.
    if (order < 0) {
        const float speed = smoothFollow != nullptr ? smoothFollow->GetSpeed() : 1;
        StartRoutine(AppearAfter(speed > 0 ? 1 / speed : 0));
        return;
    }
    // Invisible at zero scale and not following, so it stays where it is until its turn to grow.
    transform()->SetLocalScale({0, 0, 0});
    SetFollowing(false);
    // Staggers the clouds: with the default gap of 0.3 and a speed of 2, order 0 starts at once
    // and order 3 waits 0.45 seconds.
    StartRoutine(AppearAfter(blueJarAppearGap * static_cast<float>(order) / animatedAppearSpeed));
}

engine::Routine BlueVaseAvatarCloud::AppearAfter(float seconds) {
    if (seconds > 0) co_await engine::WaitForSeconds(seconds);
    // The appearance: the cloud pops out of the jar to its full size, then takes its place.
    auto* grow = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    // The growth may end after the cloud is destroyed, which the Ref lets the callback notice.
    engine::Ref<BlueVaseAvatarCloud> self(this);
    grow->Init(transform(), engine::Vector3{1, 1, 1}, InterpolationFunctions::EaseOutBack,
               APPEAR_TIME / animatedAppearSpeed, 0, [self](engine::GameObject*) {
                   if (self != nullptr) self->FinishAppear();
               });
}

void BlueVaseAvatarCloud::FinishAppear() {
    // Taken before the reparenting and put back near the end, so the cloud does not jump when its
    // parent changes and following resumes.
    const engine::Vector3 position = transform()->position();
    transform()->SetParent(parentTransform.get(), true);
    // A cloud whose avatar is still locked appears and gets its tag, but ignores presses and
    // drags.
    interactable =
        currentAvatar != nullptr && UnlockManager::IsAvatarUnlocked(currentAvatar->avatarTemplate);
    SetFollowing(true);
    UpdatePrice();
    transform()->SetPosition(position);
    // Keeping the world place under a parent of another scale can change the local scale, so it is
    // set back to 1.
    transform()->SetLocalScale({1, 1, 1});
}

void BlueVaseAvatarCloud::OnPointerDown(engine::PointerEventData& data) {
    if (currentAvatar == nullptr) return;
    if (!interactable) return;
    // Each press holds the cloud at its place until the finger has moved far enough.
    dragReleased = false;
    DragClick(data);
}

void BlueVaseAvatarCloud::OnPointerUp(engine::PointerEventData& /*data*/) {
    if (!interactable) return;
    // It places only by snapping while dragged: let go, it glides back to its place.
    dragging = false;
    avSlots.clear();
    SetFollowing(true);
}

void BlueVaseAvatarCloud::OnDrag(engine::PointerEventData& data) {
    if (!interactable || !dragging) return;
    // The drag moves the cloud by differences between pointer positions, so the cloud keeps its
    // offset from the finger instead of centring on it.
    const engine::Vector3 prev = PointerToWorld(data.position - data.delta);
    const engine::Vector3 cur = PointerToWorld(data.position);
    if (dragReleased) {
        transform()->SetPosition(transform()->position() + (cur - prev));
    } else if ((cur - fingerDownPosition).magnitude() > minDragDistance) {
        // The first step past the threshold applies the whole distance since the press, so the
        // cloud does not lag behind: released at 0.35 with a threshold of 0.3, it moves by 0.35.
        dragReleased = true;
        transform()->SetPosition(transform()->position() + (cur - fingerDownPosition));
    }
    // The picker stands close under the crew: a cloud still at its place is already within
    // snapping range of a slot, so only a cloud the finger carries snaps.
    if (!dragReleased) return;
    engine::Vector2 offset;
    AvatarSlot* nearest = GetNearestSlotIndex(offset);
    if (nearest == nullptr || !InSnapBox(offset, snappRange)) return;
    // Whether the swap goes through or is refused, the drag ends here, so one drag makes at most
    // one attempt.
    SwapAvatar(nearest);
    dragging = false;
    SetFollowing(true);
}

std::string BlueVaseAvatarCloud::GetAvatarSKUForUse(const ::Avatar* avatar) {
    return avatar != nullptr ? avatar->GetBlueJarSku() : std::string();
}

void BlueVaseAvatarCloud::SwapAvatar(AvatarSlot* slot) {
    if (slot == nullptr) return;
    AvatarSettings* settings =
        avatarTemplate != nullptr ? AvatarSettings::GetSettings(avatarTemplate) : nullptr;
    // Read once before anything changes. The same flag waives the payment and later takes the copy
    // from stock, so the two cannot disagree.
    const bool stocked = settings != nullptr && UnlockManager::GetStackedAvatars(*settings) > 0;
    ::Avatar* outgoing = slot->Avatar();
    std::optional<std::string> sku = GetAvatarSKUForUse(currentAvatar.get());
    std::optional<std::string> outSku = GetAvatarSKUForUse(outgoing);
    // The same avatar already stands there.
    if (!outSku->empty() && outSku == sku) return;
    // From here on a missing sku means nothing to pay: the copy comes from stock, the slot has
    // recorded this avatar, or the avatar has no blue-jar product. This must follow the comparison
    // above, which needs both values.
    if (stocked || *sku == slot->GetRecordedSku() || sku->empty()) sku.reset();
    if (outSku->empty()) outSku.reset();

    IStore* store = Store();
    bool returnsToStock = false;
    // Only the trace uses this; it becomes "store" or "cart" when the copy is paid for that way.
    const char* paid = stocked ? "stock" : "free";
    if (swapAvatar) {
        if (sku) {
            // Nothing has changed yet, so a refused purchase leaves the slot, the stock and the
            // cloud as they were.
            if (store == nullptr || !store->CanPurchase(*sku)) return;
            store->StartPurchase(*sku);
            paid = "store";
        }
    } else if (shoppingCart != nullptr) {
        // Only an outgoing copy that is still in the cart can be set off against the new one.
        const ShoppingCart::Sku restSku =
            outSku && shoppingCart->HasProduct(*outSku) ? outSku : std::nullopt;
        // Returns before the cart, the stock or the slot is touched, so the attempt after the
        // store screen can run the whole method afresh.
        if (!shoppingCart->CanPurchase(sku, restSku) && ShoppingCart::interactiveCurrency) {
            targetSlot = slot;
            const int gems = shoppingCart->GetCartPrice("gems", sku, restSku);
            const int coins = shoppingCart->GetCartPrice("coins", sku, restSku);
            MarrowgateUtils::ProductListing needed;
            // The store screen is asked for one currency at a time, gems first. A player short of
            // both is sent for gems, and the next attempt then finds the coins missing.
            const bool gemsShort = store != nullptr && store->GetVCCount("gems") < gems;
            needed.currency = gemsShort ? "gems" : "coins";
            needed.price = gemsShort ? gems : coins;
            engine::Ref<BlueVaseAvatarCloud> self(this);
            StoreScreen::GoToStoreScreen(needed, [self](bool success) {
                if (self != nullptr) self->OnStoreScreenReady(success);
            });
            return;
        }
        // A replaced copy bought since the picker opened is simply no longer owed; any other
        // blue-jar copy goes back to stock.
        if (restSku) {
            shoppingCart->RemoveProduct(*restSku);
        } else {
            returnsToStock = outSku.has_value();
        }
        if (sku) {
            shoppingCart->AddProduct(*sku);
            paid = "cart";
            if (store != nullptr) {
                const MarrowgateUtils::ProductListing listing = store->GetProductListing(*sku);
                // Called while the cloud still holds its avatar, since ShowExpenditure does
                // nothing without one.
                ShowExpenditure(static_cast<int>(std::lround(listing.price)),
                                listing.currency.value_or(""), slot);
            }
        }
    }
    // No refusal is possible below this point, so a spare copy is used up only when the placing
    // goes through.
    if (stocked) UnlockManager::ConsumeTemporalStock(*settings);
    // The old avatar is handed off before the slot is given the new one.
    if (outgoing != nullptr) HandleSwap(outgoing, returnsToStock);

    ::Avatar* placed = currentAvatar.get();
    slot->Avatar(placed);
    // The slot has the copy now; keeping it here would let OnDestroy destroy an avatar that stands
    // in a slot.
    currentAvatar.Reset();
    // The cloud jumps straight back to its place, and the fade from zero in SpawnAvatar covers the
    // jump.
    if (smoothFollow != nullptr && smoothFollow->GetTarget() != nullptr)
        transform()->SetPosition(smoothFollow->GetTarget()->position());
    SpawnAvatar();
    if (placed != nullptr)
        engine::Trace::Emit(
            "PickerPlaced",
            {{"avatar", placed->avatarName}, {"slot", SlotIndex(placed)}, {"paid", paid}});
    FinishPlacing(placed, outgoing);
    if (stocked) GameEventDispatcher::AvatarSwappedFromStack(placed, outgoing);
}

void BlueVaseAvatarCloud::OnStoreScreenReady(bool success) {
    // Copied and cleared first, because SwapAvatar sets targetSlot again if the second attempt is
    // short of the other currency.
    engine::Ref<AvatarSlot> slot = targetSlot;
    targetSlot.Reset();
    if (success && slot != nullptr) SwapAvatar(slot.get());
}

void BlueVaseAvatarCloud::ShowExpenditure(int price, const std::string& currency,
                                          AvatarSlot* slot) {
    if (currentAvatar == nullptr || price == 0 || slot == nullptr) return;
    // Sent before the label is made, so listeners hear of the spending even when no label can be
    // shown.
    GameEventDispatcher::CurrencySpent(static_cast<float>(price), currency);
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    engine::GameObject* label =
        maker != nullptr ? maker->MakeFadingLabel(slot->transform(), false, false) : nullptr;
    if (label == nullptr) return;
    if (auto* text = label->GetComponent<UIText>()) {
        text->SetText(engine::Format("-{0}", price));
        text->SetTextColor(engine::Color::white());
        text->SetBackgroundColor(currency == "gems" ? GEMS_LABEL : COINS_LABEL);
    }
    label->transform()->SetLocalScale({PRICE_TAG_SCALE, PRICE_TAG_SCALE, PRICE_TAG_SCALE});
}

void BlueVaseAvatarCloud::UpdatePrice() {
    // The old tag and its canvas group are dropped together, so Update does not go on fading a tag
    // already handed back. Without an avatar the cloud stays untagged.
    if (priceTag != nullptr) Pool::Destroy(priceTag.get());
    priceTag.Reset();
    priceTagCG.Reset();
    if (currentAvatar == nullptr) return;
    AvatarSettings* settings = AvatarSettings::GetSettings(currentAvatar->avatarTemplate);
    const int stacked = settings != nullptr ? UnlockManager::GetStackedAvatars(*settings) : 0;
    // While spare copies remain the next one costs nothing, so their count takes the place of the
    // price.
    priceTag = stacked > 0
                   ? GenerateStack(stacked, priceTransform.get())
                   : GeneratePrice(GetAvatarSKUForUse(currentAvatar.get()), priceTransform.get());
    if (priceTag != nullptr) priceTagCG = priceTag->GetComponent<engine::CanvasGroup>();
}

// The event also comes for swaps made from other clouds, which can change the stock this tag
// counts.
void BlueVaseAvatarCloud::OnAvatarSwapped(::Avatar* /*avatarIn*/, ::Avatar* /*avatarOut*/) {
    UpdatePrice();
}
