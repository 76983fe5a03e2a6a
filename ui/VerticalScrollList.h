#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
class Template;
} // namespace engine
class UIObjectTransitionController;

// One slot of a vertical scroll list: keeps its scale and writes it to its transform at most
// once a frame, only when it changed.
class ScrollListSlot : public engine::Component {
public:
    float Scale() const { return scale_; }
    void SetScale(float value);
    bool Selected() const { return selected_; }
    void SetSelected(bool value) { selected_ = value; }
    engine::RectTransform* rectTransform() const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> rect_;
    float scale_ = 1;
    bool scaleChanged_ = false;
    bool selected_ = false;
};

// A leaderboard row's slot.
class LeaderboardsSlot final : public ScrollListSlot {};

// Slots stacked vertically, one at the centre at a time, growing towards the centre; a flick
// coasts with a constant deceleration and the list settles on the nearest slot. Runs on unscaled
// time so it works while the game is paused. With no slots it stays idle.
class VerticalScrollList : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
public:
    const engine::Template* slotTemplate = nullptr;
    float slotHeight = 500;
    float slotCenterDistance = 300;
    float noSelectedSlotScale = 0.8f;
    float selectedSlotScale = 1.3f;
    float movementDuration = 0.7f;
    float maxSpeed = 5;
    float deceleration = 3;
    float snapTime = 0.35f;
    float currentSpeed = 1;
    float rootScale = 1;
    std::vector<engine::Ref<UIObjectTransitionController>> visiblesOnStaySelected;
    std::vector<engine::Ref<ScrollListSlot>> slots;
    engine::Ref<ScrollListSlot> nearSlot;
    float fallTo = 0;
    bool infoVisible = false;
    float verticalOffset = 0;
    bool dragging = false;
    float lastDeltaYDrag = 0;
    float lastDragTime = 0;
    bool screenSelected = false;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    virtual void Initialize();
    virtual void OnShowInfo(ScrollListSlot* /*slot*/) {}
    virtual void OnHideInfo() {}

    void Enter();
    void Exit();
    void ScrollTo(int index, float delay);
    void ShowInfo(ScrollListSlot* slot);
    void HideInfo();
    engine::GameObject* InstanciateSlot();
    bool scrolling() const { return scrolling_; }

protected:
    void Update() override;
    void UpdateSlotsPositions();

private:
    void UpdateMovement();
    bool LimitVerticalOffset();
    float LowestOffset() const;
    engine::Routine EntryWait();
    engine::Routine DelayedScrollTo(int index, float delay);
    engine::Routine ScrollMovement(float target, float duration);

    engine::RoutineHandle entryWait_;
    bool scrolling_ = false;
    bool scrollQueued_ = false;
};
