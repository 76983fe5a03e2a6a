/*
 * Runs a vertical list that scrolls by drag, by momentum and by command, and enlarges the slot
 * nearest the centre. A single number, verticalOffset, places the whole list: drags, momentum,
 * snapping and scripted scrolls change it, and UpdateSlotsPositions turns it into slot positions,
 * scales and nearSlot. Update hands the offset to UpdateMovement unless a drag or a scripted
 * scroll owns it, then shows or hides the info of the resting slot. Enter opens the list to input
 * after a wait, and Exit closes it again. Timing uses unscaled time, so a changed time scale does
 * not affect it.
 */
#include "ui/VerticalScrollList.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"
#include "engine/UIRectTransform.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"

using namespace engine;

// --- ScrollListSlot ---

void ScrollListSlot::Awake() { rect_ = GetComponent<RectTransform>(); }

RectTransform* ScrollListSlot::rectTransform() const { return rect_.get(); }

// Only records the value; Update applies it, so several calls before then cost one transform
// write.
void ScrollListSlot::SetScale(float value) {
    if (value == scale_) return;
    scale_ = value;
    scaleChanged_ = true;
}

void ScrollListSlot::Update() {
    if (!scaleChanged_) return;
    scaleChanged_ = false;
    transform()->SetLocalScale({scale_, scale_, scale_});
}

// --- VerticalScrollList ---

float VerticalScrollList::LowestOffset() const {
    // Slot i is centred when the offset is -slotHeight * i, so five slots of height 200 give a
    // range of -800 to 0. Needs at least one slot, as the unsigned size would wrap below zero.
    return -slotHeight * static_cast<float>(slots.size() - 1);
}

void VerticalScrollList::Initialize() {
    if (auto* scaler = GetComponentInParent<CanvasScaler>())
        rootScale = scaler->transform()->localScale().y;
    for (size_t i = 0; i < slots.size(); ++i) {
        ScrollListSlot* slot = slots[i].get();
        if (slot == nullptr) continue;
        auto* transition = slot->GetComponentInChildren<UIObjectTransition>(true);
        if (transition == nullptr) continue;
        // Staggers the slots: slot 3 starts 0.21 s after slot 0. The delays must be in place
        // before Enter starts the transition.
        transition->enterParams.delay = 0.07f * static_cast<float>(i);
        transition->exitParams.delay = 0.07f * static_cast<float>(i);
        if (auto* controller = transition->GetComponent<UIObjectTransitionController>())
            controller->Enter();
    }
    verticalOffset = 0;
    UpdateSlotsPositions();
}

void VerticalScrollList::UpdateSlotsPositions() {
    float nearest = 0;
    nearSlot = nullptr;
    for (size_t i = 0; i < slots.size(); ++i) {
        ScrollListSlot* slot = slots[i].get();
        if (slot == nullptr || slot->rectTransform() == nullptr) continue;
        const float y = slotHeight * static_cast<float>(i) + verticalOffset;
        slot->rectTransform()->SetAnchoredPosition({0, y});
        // The scale falls off linearly with distance: selectedSlotScale at the centre, halfway
        // between the two at half of slotCenterDistance.
        slot->SetScale(Mathf::Lerp(noSelectedSlotScale, selectedSlotScale,
                                   1 - std::abs(y) / slotCenterDistance));
        // The first usable slot is taken whatever its distance; on a tie the lower index stays.
        if (!nearSlot || std::abs(y) < nearest) {
            nearSlot = slot;
            nearest = std::abs(y);
        }
    }
}

void VerticalScrollList::Update() {
    // Nothing to move or show without slots.
    if (!screenSelected || slots.empty()) return;
    UpdateMovement();
    // Snapping happens at zero speed, so the info already appears while the list is still
    // settling.
    if (currentSpeed != 0 || scrolling_ || dragging)
        HideInfo();
    else
        ShowInfo(nearSlot.get());
}

void VerticalScrollList::UpdateMovement() {
    if (dragging || scrolling_) return;
    // A negative maxSpeed means no limit.
    if (maxSpeed >= 0) currentSpeed = Mathf::Clamp(currentSpeed, -maxSpeed, maxSpeed);
    const float dt = Time::unscaledDeltaTime();
    if (currentSpeed == 0) {
        if (verticalOffset != fallTo) {
            // Each frame covers dt / snapTime of the remaining gap: with 0.02 s and 0.1 s, a gap
            // of 100 shrinks to 80, then 64. The last unit is jumped, since the steps alone would
            // only creep closer.
            if (std::abs(verticalOffset - fallTo) > 1)
                verticalOffset = Mathf::Lerp(verticalOffset, fallTo, dt / snapTime);
            else
                verticalOffset = fallTo;
        }
    } else {
        // Speed is in slots per second, hence the factor slotHeight.
        verticalOffset += slotHeight * currentSpeed * dt;
        // Capped at the current speed so that braking ends at exactly 0 and never reverses the
        // motion.
        const float slow = std::min(deceleration * dt, std::abs(currentSpeed));
        currentSpeed += currentSpeed > 0 ? -slow : slow;
        if (currentSpeed == 0 && nearSlot && nearSlot->rectTransform() != nullptr)
            fallTo = verticalOffset - nearSlot->rectTransform()->anchoredPosition().y;
    }
    // At an end the snap target moves along, or the list would be pulled back out of range.
    if (LimitVerticalOffset()) fallTo = verticalOffset;
    UpdateSlotsPositions();
}

// Returns true only when it had to clamp, which also kills the momentum.
bool VerticalScrollList::LimitVerticalOffset() {
    if (slots.empty()) return false;
    if (verticalOffset < LowestOffset())
        verticalOffset = LowestOffset();
    else if (verticalOffset > 0)
        verticalOffset = 0;
    else
        return false;
    currentSpeed = 0;
    return true;
}

void VerticalScrollList::OnBeginDrag(PointerEventData&) {
    if (screenSelected && !scrolling_ && !slots.empty()) dragging = true;
}

void VerticalScrollList::OnDrag(PointerEventData& data) {
    if (!screenSelected || !dragging) return;
    // Mainly horizontal movement, and an exact diagonal, does not scroll the list.
    if (std::abs(data.delta.y) <= std::abs(data.delta.x)) return;
    // Converts the pointer's movement to canvas units: 30 at a root scale of 2 moves the list by
    // 15.
    const float d = data.delta.y / rootScale;
    verticalOffset += d;
    LimitVerticalOffset();
    UpdateSlotsPositions();
    lastDeltaYDrag = d;
    lastDragTime = Time::unscaledTime();
}

void VerticalScrollList::OnEndDrag(PointerEventData&) {
    if (!screenSelected || !dragging) return;
    dragging = false;
    // A release in the frame of the last drag gives an infinite speed, which maxSpeed bounds.
    currentSpeed = lastDeltaYDrag / (Time::unscaledTime() - lastDragTime) / slotHeight;
    // Zero movement over zero time gives NaN, which clamping would not remove.
    if (std::isnan(currentSpeed)) currentSpeed = 0;
}

void VerticalScrollList::Enter() {
    screenSelected = false;
    entryWait_ = StartRoutine(EntryWait());
}

Routine VerticalScrollList::EntryWait() {
    float waited = Time::unscaledDeltaTime();
    while (waited < 1.0f) {
        co_await NextFrame{};
        waited += Time::unscaledDeltaTime();
    }
    screenSelected = true;
    entryWait_.Reset();
}

void VerticalScrollList::Exit() {
    // A pending wait would otherwise select the list again after it was closed.
    if (entryWait_) StopRoutine(entryWait_);
    entryWait_.Reset();
    screenSelected = false;
    HideInfo();
    for (const Ref<ScrollListSlot>& slot : slots) {
        if (!slot) continue;
        if (auto* controller = slot->GetComponentInChildren<UIObjectTransitionController>(true))
            controller->Exit();
    }
}

void VerticalScrollList::ScrollTo(int index, float delay) {
    if (slots.empty()) return;
    StartRoutine(DelayedScrollTo(index, delay));
}

Routine VerticalScrollList::DelayedScrollTo(int index, float delay) {
    const float start = Time::unscaledTime();
    while (scrolling_ || Time::unscaledTime() - start < delay) co_await NextFrame{};
    // Read only after the wait, because an earlier scroll may have moved the list. With height 200
    // and offset -400 the current slot is 2; going to index 4 gives travel -2, target -800 and
    // twice movementDuration.
    const int current = static_cast<int>(std::lround(-verticalOffset / slotHeight));
    const int travel = current - index;
    const float target = verticalOffset + slotHeight * static_cast<float>(travel);
    co_await StartRoutine(ScrollMovement(target, movementDuration * std::abs(travel)));
}

Routine VerticalScrollList::ScrollMovement(float target, float duration) {
    // Round-off of the travel can leave the target a hair past an end.
    if (target < LowestOffset() - 0.5f || target > 0.5f) {
        // An index outside the list is dropped, leaving the list at rest where it stands.
        currentSpeed = 0;
        fallTo = verticalOffset;
        co_return;
    }
    // Keeps UpdateMovement off the offset, stops new drags and makes later scroll requests wait.
    scrolling_ = true;
    HideInfo();
    const float from = verticalOffset;
    for (float timer = 0; timer < duration;) {
        co_await NextFrame{};
        timer += Time::unscaledDeltaTime();
        verticalOffset = Mathf::Lerp(from, target, timer / duration);
        UpdateSlotsPositions();
    }
    verticalOffset = target;
    UpdateSlotsPositions();
    currentSpeed = 0;
    // Without this, UpdateMovement would snap back to the old resting place.
    fallTo = verticalOffset;
    scrolling_ = false;
}

// Called every frame at rest; infoVisible lets only the first call through until HideInfo resets
// it.
void VerticalScrollList::ShowInfo(ScrollListSlot* slot) {
    if (infoVisible) return;
    infoVisible = true;
    for (const Ref<UIObjectTransitionController>& c : visiblesOnStaySelected)
        if (c) c->Enter();
    OnShowInfo(slot);
}

void VerticalScrollList::HideInfo() {
    if (!infoVisible) return;
    infoVisible = false;
    for (const Ref<UIObjectTransitionController>& c : visiblesOnStaySelected)
        if (c) c->Exit();
    OnHideInfo();
}

GameObject* VerticalScrollList::InstanciateSlot() {
    if (slotTemplate == nullptr) return nullptr;
    GameObject* slot = slotTemplate->Instantiate(transform());
    // Later children draw on top, so each new slot goes beneath those made before it. Adding it to
    // slots is left to the caller.
    slot->transform()->SetAsFirstSibling();
    slot->transform()->SetLocalScale(Vector3::one());
    return slot;
}
