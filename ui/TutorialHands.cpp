/*
 * Points a hand at the free tower slots in turn. Start ties each entry to its avatar slot,
 * disables those that are missing or taken, and starts HandCycle. That routine plays the move
 * animation, then highlights one free slot after another through SelectSlot, and ends when none is
 * free. OnAvatarSwapped hides the entry an avatar has just entered, while the cycle asks the slots
 * themselves at each step.
 */
#include "ui/TutorialHands.h"

#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"

namespace {

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (image != nullptr) image->gameObject()->SetActive(shown);
}

} // namespace

void TutorialHands::Start() {
    animator = GetComponent<engine::Animator>();
    GameManager* manager = GameManager::Instance();
    for (Slot& slot : slots) {
        slot.avSlot = nullptr;
        // The sign is tested before the cast, as -1 would become a huge size_t. An index outside
        // the list leaves avSlot null, which disables the entry below.
        if (manager != nullptr && slot.avatarSlotIndex >= 0 &&
            slot.avatarSlotIndex < static_cast<int32_t>(manager->avatarSlots.size()))
            slot.avSlot = manager->avatarSlots[static_cast<size_t>(slot.avatarSlotIndex)];
        if (slot.avSlot == nullptr || !slot.avSlot->IsFree()) {
            Disable(slot);
        } else {
            slot.enabled = true;
        }
    }
    GameEventDispatcher::OnAvatarSwapped.Add(this, &TutorialHands::OnAvatarSwapped);
    StartRoutine(HandCycle());
}

void TutorialHands::OnDestroy() {
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &TutorialHands::OnAvatarSwapped);
}

engine::Routine TutorialHands::HandCycle() {
    while (true) {
        // No entry has index -1, so every base gets the dimmed alpha and every hand is hidden.
        SelectSlot(-1);
        Play(HANDS_MOVE);
        co_await engine::WaitForSeconds(intervalHandDrag);
        Play(HANDS_IDLE);
        currSlotIndex = 0;
        while (true) {
            // Every slot taken: the hands rest for good.
            if (!AnyFree()) {
                Play(HANDS_IDLE);
                SelectSlot(-1);
                co_return;
            }
            // With slots 0 and 2 of three free, the passes show 0, skip 1, show 2, then reach 3
            // and break out to the move animation.
            while (currSlotIndex < static_cast<int32_t>(slots.size()) &&
                   !IsFree(static_cast<size_t>(currSlotIndex)))
                ++currSlotIndex;
            // Past the last slot: the cycle begins again.
            if (currSlotIndex >= static_cast<int32_t>(slots.size())) break;
            SelectSlot(currSlotIndex);
            Play(HANDS_IDLE);
            co_await engine::WaitForSeconds(interval);
            // Without this step the search would stop at the same slot again while it stays free.
            ++currSlotIndex;
        }
    }
}

void TutorialHands::SelectSlot(int32_t index) {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        const bool selected = static_cast<int32_t>(i) == index;
        SetShown(slot.slotBase, slot.enabled);
        if (slot.slotBase != nullptr) {
            engine::Color c = slot.slotBase->color();
            c.a = selected ? enabledAlpha : disabledAlpha;
            slot.slotBase->SetColor(c);
        }
        // A disabled entry shows no hand even when selected.
        SetShown(slot.slotHand, selected && slot.enabled);
    }
}

bool TutorialHands::IsFree(size_t index) const {
    const Slot& slot = slots[index];
    return slot.avSlot != nullptr && slot.avSlot->IsFree();
}

bool TutorialHands::AnyFree() const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (IsFree(i)) return true;
    return false;
}

void TutorialHands::Play(const char* state) {
    if (animator != nullptr) animator->Play(state, 0);
}

void TutorialHands::Disable(Slot& slot) {
    slot.enabled = false;
    SetShown(slot.slotBase, false);
    SetShown(slot.slotHand, false);
}

void TutorialHands::OnAvatarSwapped(Avatar* avatarIn, Avatar* /*avatarOut*/) {
    for (Slot& slot : slots) {
        // A null avatarIn is ruled out because it could equal the null avatar of an empty slot and
        // so disable one that is still free.
        if (slot.avSlot != nullptr && avatarIn != nullptr && slot.avSlot->Avatar() == avatarIn)
            Disable(slot);
    }
}
