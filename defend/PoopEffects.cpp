/*
 * Soils an avatar when a dropping hits it, keeps its weapon off while dirt is left, and lets drags
 * wipe it clean. The dealer passes its amount to the receivers found on the target; a receiver
 * builds its dirt sprite and wiping patch on the first hit. Hits, wipes and clears all go through
 * SetPoopAmount, which brings sprite, weapon and patch in line with the count. Being captured, or
 * a change to a state other than DefendState, clears the dirt.
 */
#include "defend/PoopEffects.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "defend/DefendState.h"
#include "defend/Weapon.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"

// ---- PoopEffectDealer

bool PoopEffectDealer::DealEffect(engine::GameObject* target) {
    std::vector<IPoopReceiver*> found;
    EnabledReceivers(*target, found);
    for (auto* r : found) r->ReceivePoop(poopAmount);
    // True means a receiver was found, even if it ignored the hit because its avatar is disabled.
    return !found.empty();
}

// ---- PoopEffectReceiver

void PoopEffectReceiver::SetUp() {
    if (weapon == nullptr) weapon = GetComponent<Weapon>();
    if (poopSR == nullptr) {
        engine::GameObject* poop = engine::GameObject::Create("poop");
        engine::Transform* parent = avatarSR != nullptr ? avatarSR->transform() : transform();
        poop->transform()->SetParent(parent, false);
        poop->transform()->SetLocalPosition(engine::Vector3::zero());
        poopSR = poop->AddComponent<engine::SpriteRenderer>();
        if (avatarSR != nullptr) {
            poopSR->SetSortingLayerName(avatarSR->sortingLayerName());
            poopSR->SetSortingOrder(avatarSR->sortingOrder() + 1);
        }
        poopSR->SetEnabled(false);
    }
    if (remover == nullptr) {
        engine::GameObject* wipe = engine::GameObject::Create("PoopRemover");
        wipe->transform()->SetParent(transform(), false);
        wipe->transform()->SetLocalPosition(wipeCenter);
        auto* patch = wipe->AddComponent<engine::SphereCollider>();
        patch->SetRadius(wipeRadius);
        patch->SetIsTrigger(true);
        wipePatch = patch;
        remover = wipe->AddComponent<PoopRemover>();
        remover->poopEffectReceiver = this;
        remover->SetWipeable(false);
    }
    avatar = GetComponent<Avatar>();
    maxPoopAmount = static_cast<int32_t>(poopSprites.size());
    GameEventDispatcher::OnAvatarCaptured.Add(this, &PoopEffectReceiver::OnAvatarCaptured);
    GameEventDispatcher::OnStateChanged.Add(this, &PoopEffectReceiver::OnStateChanged);
    initialized = true;
}

void PoopEffectReceiver::OnDestroy() {
    // The events are subscribed to in SetUp, so an avatar that was never hit has nothing to
    // remove.
    if (!initialized) return;
    GameEventDispatcher::OnAvatarCaptured.Remove(this, &PoopEffectReceiver::OnAvatarCaptured);
    GameEventDispatcher::OnStateChanged.Remove(this, &PoopEffectReceiver::OnStateChanged);
}

void PoopEffectReceiver::LateUpdate() {
    if (remover == nullptr) return;
    const bool soiled = poopAmount_ >= 1;
    // Compared first, so that the collider lookup in SetWipeable runs only on a mismatch.
    if (remover->enabled() != soiled || (wipePatch != nullptr && wipePatch->enabled() != soiled))
        remover->SetWipeable(soiled);
}

void PoopEffectReceiver::ReceivePoop(int32_t amount) {
    if (!initialized) SetUp();
    if (avatar != nullptr && !avatar->enabled()) return;
    // A new hit replaces the dirt left.
    maxPoopAmount = amount;
    // The maximum has to be set before this call, because SpriteIndex scales by it: a fresh hit
    // then shows the heaviest picture.
    SetPoopAmount(amount);
}

int32_t PoopEffectReceiver::SpriteIndex(int32_t value) const {
    const auto count = static_cast<int32_t>(poopSprites.size());
    if (count == 0 || maxPoopAmount <= 0) return -1;
    // Scales what is left to the pictures, rounding down: with 3 pictures and a maximum of 5, 5
    // units give 15 / 5 - 1 = 2, 4 give 1, 3 and 2 give 0. A single unit gives -1, which the clamp
    // lifts to 0, so the last dirt still shows.
    const int32_t index = value * count / maxPoopAmount - 1;
    return std::clamp(index, 0, count - 1);
}

void PoopEffectReceiver::SetPoopAmount(int32_t value) {
    poopAmount_ = value;
    if (!initialized) return;
    const bool soiled = value >= 1;
    if (poopSR != nullptr) {
        poopSR->SetEnabled(soiled);
        if (const int32_t index = SpriteIndex(value); soiled && index >= 0)
            poopSR->SetSprite(poopSprites[static_cast<size_t>(index)]);
    }
    if (weapon != nullptr) weapon->SetEnabled(!soiled);
    // A soiled avatar can always be wiped back into play.
    if (remover != nullptr) remover->SetWipeable(soiled);
}

void PoopEffectReceiver::RemovePoop(engine::Vector3 direction) {
    if (poopAmount_ <= 0) return;
    // Wiping the last unit takes the count to 0, which hides the dirt and turns the weapon back
    // on.
    SetPoopAmount(poopAmount_ - 1);
    if (particlesTemplate == nullptr) return;
    const float angle = std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg;
    Pool::Instantiate(*particlesTemplate, transform()->position(),
                      engine::Quaternion::Euler(0, 0, angle));
}

void PoopEffectReceiver::Clear() {
    // At -1 there is nothing left to clear; without this test each change to another state would
    // switch the weapon on again.
    if (initialized && poopAmount_ >= 0) SetPoopAmount(-1);
}

void PoopEffectReceiver::OnAvatarCaptured(Avatar* captured, engine::GameObject* /*bird*/) {
    if (captured == avatar.get()) Clear();
}

void PoopEffectReceiver::OnStateChanged(GameState* /*prev*/, GameState* curr) {
    if (dynamic_cast<DefendState*>(curr) == nullptr) Clear();
}

// ---- PoopRemover

void PoopRemover::Start() {
    if (poopEffectReceiver == nullptr)
        poopEffectReceiver = GetComponentInParent<PoopEffectReceiver>();
    // A remover that registers before the first hit keeps SetUp from building another one.
    if (poopEffectReceiver != nullptr) poopEffectReceiver->remover = this;
    // On only while its avatar is soiled.
    SetWipeable(poopEffectReceiver != nullptr && poopEffectReceiver->poopAmount() >= 1);
}

void PoopRemover::SetWipeable(bool on) {
    SetEnabled(on);
    for (auto* c : gameObject()->GetComponents<engine::Collider>()) c->SetEnabled(on);
}

// Rearms the remover for the new gesture.
void PoopRemover::OnBeginDrag(engine::PointerEventData& /*data*/) { dragProcessed = false; }

void PoopRemover::OnDrag(engine::PointerEventData& data) {
    // One drag gesture removes one unit, however long it goes on.
    if (dragProcessed || poopEffectReceiver == nullptr) return;
    dragProcessed = true;
    poopEffectReceiver->RemovePoop({data.delta.x, data.delta.y, 0});
}
