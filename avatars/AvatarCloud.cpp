/*
 * Lets the player put a floating avatar on a slot by dragging or tapping, and finds a place for
 * the avatar it replaces. SpawnAvatar seats a copy of the template on the cloud. A press gathers
 * the slots in reach of this gesture into avSlots, a drag swaps once a slot falls inside the snap
 * box, and a short tap takes the nearest free slot on release. The dragging flag links the pointer
 * handlers, so moves and releases place nothing without a press before them. FinishPlacing and
 * HandleSwap settle the incoming and the outgoing avatar of a swap.
 */
#include "avatars/AvatarCloud.h"

#include <limits>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/FusionPlatform.h"
#include "avatars/NewTag.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "defend/Flippable.h"
#include "defend/FollowObject.h"
#include "defend/Levitation.h"
#include "economy/StoreVase.h"
#include "economy/UnlockManager.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/ScreenMenu.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::IStore;
using MarrowgateUtils::Log;
using MarrowgateUtils::ProductListing;
using MarrowgateUtils::Services;

namespace {

const char* OriginName(Avatar::Origin origin) {
    switch (origin) {
    case Avatar::Origin::orangeVase:
        return "orangeVase";
    case Avatar::Origin::blueVase:
        return "blueVase";
    case Avatar::Origin::unlock:
        return "unlock";
    }
    return "";
}

// Birds find avatars through trigger contacts, so switching the colliders off keeps an avatar on a
// cloud from being captured; FinishPlacing switches them on again.
void SetColliders(Avatar* avatar, bool on) {
    for (engine::Collider* collider :
         avatar->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(on);
}

void Face(Avatar* avatar, Flippable::FlipDirection direction) {
    if (avatar->flippable != nullptr) avatar->flippable->SetDirection(direction);
}

} // namespace

void AvatarCloud::Start() {
    gameManager = GameManager::Instance();
    levitation = gameObject()->GetComponentInChildren<Levitation>();
    // Read once, here; HandleSwap later uses it to choose where a replaced blueVase avatar goes,
    // and copes with null.
    gemVase = StoreVase::CurrentVase();
}

void AvatarCloud::OnDestroy() {
    // The tag is a pooled object that follows the cloud rather than being its child, so it has to
    // be handed back explicitly.
    if (newTag != nullptr) Pool::Destroy(newTag.get());
    newTag.Reset();
}

void AvatarCloud::OnPointerDown(engine::PointerEventData& data) {
    if (interactable) DragClick(data);
}

// Does not test interactable itself; OnPointerDown does that before calling.
void AvatarCloud::DragClick(const engine::PointerEventData& data) {
    dragging = true;
    // Each hold is timed from its own press, so a slow frame before it cannot spoil a tap.
    pressTime_ = engine::Time::time();
    timer = 0;
    click = false;
    avSlots.clear();
    // The slots are fixed for the whole gesture. While the fusion platform is visible its slots
    // replace those of the tower, so the two sets never mix.
    if (FusionPlatform::IsVisible()) {
        if (FusionPlatform* platform = FusionPlatform::Instance()) avSlots = platform->Slots();
    } else if (GameManager* manager = GameManager::Instance()) {
        avSlots = manager->avatarSlots;
    }
    // Following and levitation also move the cloud and would pull it away from the finger.
    SetFollowing(false);
    // A cloud dragged across the main menu is no swipe to the next tab.
    if (auto* menu = engine::FindObjectOfType<ScreenMenu>(false)) menu->CancelScroll();
    // Kept for the whole drag so that moves are converted by the same camera, and set before
    // PointerToWorld, which reads it.
    pressCamera_ = engine::Camera::main();
    fingerDownPosition = PointerToWorld(data.position);
}

void AvatarCloud::Update() {
    if (!dragging) return;
    timer = engine::Time::time() - pressTime_;
    click = timer <= clickTimer;
}

void AvatarCloud::OnDrag(engine::PointerEventData& data) {
    if (!interactable || pressCamera_ == nullptr || !dragging) return;
    transform()->SetPosition(PointerToWorld(data.position));
    engine::Vector2 offset;
    // Occupied slots count too: dragging onto one replaces its avatar, unlike a tap.
    AvatarSlot* nearest = GetNearestSlotIndex(offset);
    if (nearest == nullptr || !InSnapBox(offset, snappRange)) return;
    SwapAvatar(nearest);
    // Ends the gesture at the first swap. Further moves return early, and the release finds
    // dragging false and does not place a second avatar.
    dragging = false;
    SetFollowing(true);
}

void AvatarCloud::OnPointerUp(engine::PointerEventData& /*data*/) {
    if (!interactable) return;
    if (dragging) {
        // Measured again because the last Update may lie before the moment of release, which would
        // let a hold that has just run out pass as a tap.
        timer = engine::Time::time() - pressTime_;
        click = timer <= clickTimer;
    }
    if (dragging && click) {
        engine::Vector2 offset;
        // With no free slot a tap changes nothing; it does not replace an avatar.
        if (AvatarSlot* free = GetNearestEmptySlotIndex(offset)) SwapAvatar(free);
    }
    click = false;
    dragging = false;
    avSlots.clear();
    SetFollowing(true);
}

void AvatarCloud::SetFollowing(bool on) {
    // Looked up on first use and kept. A cloud that lacks either component simply goes without
    // that motion.
    if (smoothFollow == nullptr) smoothFollow = gameObject()->GetComponent<SmoothFollow>();
    if (smoothFollow != nullptr) smoothFollow->SetEnabled(on);
    if (levitation != nullptr) levitation->SetEnabled(on);
}

engine::Vector3 AvatarCloud::PointerToWorld(engine::Vector2 screen) const {
    const engine::Camera* camera = pressCamera_.get();
    if (camera == nullptr) return transform()->position();
    // Depth is the distance along z from camera to cloud: a camera at z -10 and a cloud at z 0
    // give 10, which keeps the dragged cloud on its own plane.
    const float depth = transform()->position().z - camera->transform()->position().z;
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

// Returns the closest candidate and its x and y offset from the given point. The offset is (0, 0)
// for an empty list and infinite when no candidate qualifies, so callers must test the pointer
// first: a zero offset would pass InSnapBox. The comparison itself includes z.
AvatarSlot* AvatarCloud::NearestSlot(const std::vector<engine::Ref<AvatarSlot>>& candidates,
                                     engine::Vector3 from, bool onlyFree,
                                     engine::Vector2& distance) {
    if (candidates.empty()) {
        distance = {0, 0};
        return nullptr;
    }
    constexpr float INF = std::numeric_limits<float>::infinity();
    distance = {INF, INF};
    AvatarSlot* best = nullptr;
    float bestSqr = INF;
    for (const engine::Ref<AvatarSlot>& slot : candidates) {
        if (slot == nullptr || (onlyFree && !slot->IsFree())) continue;
        const engine::Vector3 delta = slot->transform()->position() - from;
        // Strictly nearer: the first of equally near slots wins.
        if (delta.sqrMagnitude() < bestSqr) {
            bestSqr = delta.sqrMagnitude();
            best = slot.get();
            distance = {delta.x, delta.y};
        }
    }
    return best;
}

// The range is the full width and height of a box centred on the slot, with the upper edges left
// out. A range of (2, 1) accepts x from -1 up to but not including 1, and y from -0.5 up to but
// not including 0.5.
bool AvatarCloud::InSnapBox(engine::Vector2 offset, engine::Vector2 range) {
    return offset.x >= -range.x / 2 && offset.x < range.x / 2 && offset.y >= -range.y / 2 &&
           offset.y < range.y / 2;
}

void AvatarCloud::Blacken(::Avatar* avatar) {
    if (avatar == nullptr || avatar->art == nullptr) return;
    for (engine::SpriteRenderer* sprite :
         avatar->art->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->SetColor(engine::Color::black());
}

AvatarSlot* AvatarCloud::GetNearestSlotIndex(engine::Vector2& distance) const {
    // Measures from the seat of the avatar when there is one, since that is the point the player
    // lines up with a slot.
    const engine::Transform* point = avatarSlot != nullptr ? avatarSlot.get() : transform();
    return NearestSlot(avSlots, point->position(), false, distance);
}

AvatarSlot* AvatarCloud::GetNearestEmptySlotIndex(engine::Vector2& distance) const {
    const engine::Transform* point = avatarSlot != nullptr ? avatarSlot.get() : transform();
    return NearestSlot(avSlots, point->position(), true, distance);
}

void AvatarCloud::SetAvatarTemplate(const engine::Template* value) { avatarTemplate = value; }

void AvatarCloud::SpawnAvatar() {
    if (avatarTemplate == nullptr) return;
    auto* avatar = avatarTemplate->Instantiate()->GetComponent<::Avatar>();
    if (avatar == nullptr) {
        Log::e("AvatarCloud: the template {0} makes no avatar", avatarTemplate->name());
        return;
    }
    // Has to come before the rest of the setup, which works on an avatar already bound to its
    // template.
    avatar->Initialize(avatarTemplate);
    currentAvatar = avatar;
    engine::Transform* seat = avatarSlot != nullptr ? avatarSlot.get() : transform();
    avatar->transform()->SetParent(seat, false);
    avatar->transform()->SetLocalPosition({0, 0, 0});
    SetColliders(avatar, false);
    Face(avatar, Flippable::FlipDirection::Left);
    avatar->gameObject()->SetName(avatar->gameObject()->name() + " Cloud");
    avatar->SetSortingLayerAndOrder(avatarSortingLayer, avatarLayerOrder);
    // Comes after currentAvatar is set, because the tag depends on the settings of that avatar.
    UpdateNewTag();
}

void AvatarCloud::UpdateNewTag() {
    AvatarSettings* settings = currentAvatar != nullptr
                                   ? AvatarSettings::GetSettings(currentAvatar->avatarTemplate)
                                   : nullptr;
    // New means unlocked by the player but not yet used; kinds that are unlocked from the start do
    // not qualify. Missing settings count as not new, which also removes a tag left from before.
    const bool isNew = settings != nullptr && !settings->used() && !settings->initiallyUnlocked &&
                       UnlockManager::IsAvatarUnlocked(settings->avatarTemplate);
    if (!isNew) {
        if (newTag != nullptr) Pool::Destroy(newTag.get());
        newTag.Reset();
        return;
    }
    // A tag already shown is kept, so repeated updates do not stack up copies.
    if (newTag != nullptr || newTagTemplate == nullptr) return;
    newTag = Pool::Instantiate(*newTagTemplate);
    if (newTagTransform != nullptr) {
        if (auto* follow = newTag->GetComponent<FollowObject>())
            follow->toFollow = newTagTransform->gameObject();
        newTag->transform()->SetPosition(newTagTransform->position());
    }
    if (auto* badge = newTag->GetComponent<NewTag>())
        badge->ChangeRenderer(rewardedCloud ? "Overlay" : "Action");
}

void AvatarCloud::FinishPlacing(::Avatar* placed, ::Avatar* replaced) {
    if (placed != nullptr) {
        // These three calls undo what SpawnAvatar set for the cloud: facing left, colliders off
        // and the cloud's sorting layer.
        Face(placed, Flippable::FlipDirection::Right);
        SetColliders(placed, true);
        placed->RestoreSortingLayerAndOrder();
        const GameManager* manager = GameManager::Instance();
        engine::Trace::Emit(
            "CloudPlaced", {{"avatar", placed->avatarName},
                            {"slot", manager != nullptr ? manager->GetAvatarSlotIndex(placed) : -1},
                            {"origin", OriginName(placed->origin)}});
        engine::Trace::Emit(
            "AvatarSwapped",
            {{"in", placed->avatarName}, {"out", replaced != nullptr ? replaced->avatarName : ""}});
    }
    // Sent even when nothing was placed, so listeners can receive null for either avatar.
    GameEventDispatcher::AvatarSwapped(placed, replaced);
    SwapSound();
}

void AvatarCloud::SwapSound() {
    engine::Audio::PostEvent(AVATAR_SWAP_SFX, gameObject());
    // The sound state follows the avatars standing on the slots, so this belongs after the swap
    // has been made.
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAvatarsSoundState();
}

engine::GameObject* AvatarCloud::GeneratePrice(const std::string& sku,
                                               engine::Transform* priceTransform) {
    if (currentAvatar == nullptr || !UnlockManager::IsAvatarUnlocked(currentAvatar->avatarTemplate))
        return nullptr;
    IStore* store = Services::GetInstance().GetStore();
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (store == nullptr || maker == nullptr) return nullptr;
    const ProductListing listing = store->GetProductListing(sku);
    // Written as a negated test so that a NaN price is refused along with zero and negative ones.
    if (!(listing.price > 0)) return nullptr;
    // A listing without a currency gets the gem tag, as does one whose currency is not exactly
    // "coins".
    engine::GameObject* tag = listing.currency.value_or("") == "coins"
                                  ? maker->MakeFloatingPriceTagCoins(priceTransform)
                                  : maker->MakeFloatingPriceTagGems(priceTransform);
    if (tag == nullptr) return nullptr;
    if (auto* text = tag->GetComponentInChildren<engine::Text>())
        text->SetText(listing.displayPrice.value_or(""));
    tag->transform()->SetLocalScale({PRICE_TAG_SCALE, PRICE_TAG_SCALE, PRICE_TAG_SCALE});
    return tag;
}

engine::GameObject* AvatarCloud::GenerateStack(int quantity, engine::Transform* stackTransform) {
    // An empty stack shows no tag at all rather than a zero.
    if (quantity <= 0) return nullptr;
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return nullptr;
    engine::GameObject* tag = maker->MakeFloatingStackTag(stackTransform);
    if (tag == nullptr) return nullptr;
    if (auto* text = tag->GetComponentInChildren<engine::Text>())
        text->SetText(std::to_string(quantity));
    return tag;
}

// Finds a new home for the avatar pushed off its slot, by its origin. The orangeVase and unlock
// cases build or extend a cloud from the template and destroy the old copy; the blueVase case
// hands the copy itself to the factory when there is one.
void AvatarCloud::HandleSwap(::Avatar* slotAvatar, bool returnToStockIfNecessary) {
    if (slotAvatar == nullptr) return;
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    AvatarSettings* settings = AvatarSettings::GetSettings(slotAvatar->avatarTemplate);
    // The template from the settings is preferred, so that the unlock case can compare it by
    // address with the template of the current cloud.
    const engine::Template* replacedTemplate =
        settings != nullptr ? settings->avatarTemplate : slotAvatar->avatarTemplate;
    // Without a cloud to carry it, the replaced avatar goes back to the player's stored copies so
    // it is not lost.
    auto keepInStock = [&] {
        Log::w("AvatarCloud: no cloud for the replaced {0}; it goes back to its stock",
               slotAvatar->avatarName);
        if (settings != nullptr) settings->SetStock(settings->stock() + 1);
    };
    switch (slotAvatar->origin) {
    case ::Avatar::Origin::orangeVase: {
        OrangeVaseAvatarCloud* cloud =
            factory != nullptr ? factory->CreateOrangeVaseCloudWithAvatar(replacedTemplate,
                                                                          transform()->position())
                               : nullptr;
        if (cloud == nullptr) keepInStock();
        // Destroyed last, because keepInStock still reads the avatar's name for its log line.
        Pool::Destroy(slotAvatar->gameObject());
        break;
    }
    case ::Avatar::Origin::unlock: {
        // Only a cloud of the same avatar takes the copy back onto its stack.
        UnlockAvatarCloud* current = UnlockAvatarCloud::CurrentUnlockCloud.get();
        if (current != nullptr && current->avatarTemplate == replacedTemplate) {
            // The returning copy joins the waiting ones: a stack of 2 becomes 3, and the price is
            // refreshed to match.
            current->SetStack(current->stack + 1);
            current->UpdatePrice();
        } else {
            current = factory != nullptr ? factory->CreateUnlockAvatarCloud(replacedTemplate,
                                                                            transform()->position())
                                         : nullptr;
            if (current != nullptr) {
                current->Unlock();
                // A fresh cloud holds just the copy that came back, so its stack starts at 1.
                current->SetStack(1);
                current->UpdatePrice();
                if (current->currentAvatar != nullptr)
                    current->currentAvatar->SetTargetable(slotAvatar->targetable());
            } else {
                keepInStock();
            }
        }
        // Null when no cloud could be made, so code that reads it must allow for that.
        avatarUnlockCloud = current;
        Pool::Destroy(slotAvatar->gameObject());
        break;
    }
    case ::Avatar::Origin::blueVase:
        // The count is raised only when the caller asks for it, before the copy is passed on or
        // destroyed.
        if (returnToStockIfNecessary && settings != nullptr) settings->temporalStock += 1;
        if (factory == nullptr) {
            Pool::Destroy(slotAvatar->gameObject());
        } else if (gemVase == nullptr) {
            // Without a vase there is no position to send the avatar to, so a different kind of
            // cloud takes it.
            factory->CreateCloudAvatarKiller(slotAvatar);
        } else {
            factory->CreateCloudAvatarStock(slotAvatar, gemVase->transform()->position());
        }
        break;
    }
}
