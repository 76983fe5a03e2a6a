#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

namespace engine {

// The listener list of a control: AddListener / RemoveListener / Add(owner, method) / Remove
// from engine::Event, plus the spellings game code expects.
template <class... Args>
class UIEvent : public Event<Args...> {
public:
    void Invoke(Args... args) const { this->Raise(args...); }
    void RemoveAllListeners() { this->Reset(); }
};

// Colours a control's target graphic takes in each state (multiplied with its own colour).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::FromRgb(0xF5F5F5);
    Color pressedColor = Color::FromRgb(0xC8C8C8);
    Color selectedColor = Color::FromRgb(0xF5F5F5);
    Color disabledColor = Color::FromRgb(0xC8C8C8, 0.5f);
    float colorMultiplier = 1;
};

// Sprites a control's target image shows in each state; unset keeps the image's own.
struct SpriteState {
    std::optional<Sprite> highlightedSprite;
    std::optional<Sprite> pressedSprite;
    std::optional<Sprite> selectedSprite;
    std::optional<Sprite> disabledSprite;
};

// The base of the controls: whether it responds, and how its target graphic shows the normal,
// pressed and disabled states. A control responds only while it is interactable and every canvas
// group above it allows interaction. Every change of these shows at once, so a control at rest
// takes no per-frame step. Subclasses overriding OnEnable or OnDisable call these.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable, and allowed by every canvas group above.
    bool IsInteractable() const;
    // Makes the controls on `branch` and below ask the canvas groups above them again, and show
    // what they answer: a group there changed, or the branch moved.
    static void GroupsChangedAbove(Transform* branch);

    Transition transition() const { return transition_; }
    void SetTransition(Transition transition);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& spriteState() const { return spriteState_; }
    void SetSpriteState(SpriteState state);
    // The graphic the states show on; the Graphic on the control's own object when none is set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Image* image() const { return ComponentAs<Image>(targetGraphic()); }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    bool IsPressed() const { return pressed_; }
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Normal, Pressed, Disabled };
    State CurrentState() const;
    void ApplyState(bool force);
    bool GroupsAllowInteraction() const;

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    Ref<Graphic> targetGraphic_;
    bool pressed_ = false;
    std::optional<State> shown_;
    // What the canvas groups above answered, until a change above this control (see
    // GroupsChangedAbove): walking up the hierarchy for every look is most of a tap's cost.
    mutable bool groupsAllow_ = true;
    mutable bool groupsKnown_ = false;
};

// Calls its listeners when tapped: pressed and released over it, without a drag in between.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff off, one always stays on once any is.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }
    bool AnyTogglesOn() const;
    // Turns every toggle off, even against allowSwitchOff.
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void TurnOthersOff(Toggle* on, bool sendCallback);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

// An on/off switch flipped by a tap; its graphic (the check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

// A value between a minimum and a maximum, shown by a fill rectangle and a handle and set by
// pressing or dragging along it.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);
    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); raises onValueChanged on a change.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);
    // Stretched from the start to the value; a filled Image on it gets its fill amount instead.
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* rect);
    // Moved to the value; its parent's rectangle is the track that presses map onto.
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rect);

    UIEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float value, bool sendCallback);
    float Constrain(float value) const;
    void UpdateVisuals();
    void ValueFromPointer(const PointerEventData& data);
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

} // namespace engine
