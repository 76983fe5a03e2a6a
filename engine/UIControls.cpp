/*
 * Turns pointer events, setter calls and canvas group changes into control state, and shows that
 * state as it changes. Selectable reduces its flags to one State and paints it through ApplyState,
 * which skips an unforced repaint of the state already showing. Toggle and Slider pass new values
 * through their own Set, which stores the value, updates the visuals and only then calls the
 * listeners, so a listener reads finished state. ToggleGroup writes its members' state directly
 * when one of them turns on.
 */
#include "engine/UIControls.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"

namespace engine {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

void SetAnchors(RectTransform* rt, Vector2 min, Vector2 max) {
    if (!(rt->anchorMin() == min)) rt->SetAnchorMin(min);
    if (!(rt->anchorMax() == max)) rt->SetAnchorMax(max);
}

} // namespace

// --- Selectable ---

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    ApplyState(false);
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(); }

bool Selectable::GroupsAllowInteraction() const {
    // The walk up the hierarchy runs once; the answer then holds until GroupsChangedAbove clears
    // groupsKnown_.
    if (!groupsKnown_) {
        groupsAllow_ = CanvasGroup::AllowsInteraction(transform());
        groupsKnown_ = true;
    }
    return groupsAllow_;
}

void Selectable::GroupsChangedAbove(Transform* branch) {
    for (const auto& c : branch->gameObject()->components()) {
        auto* s = ComponentAs<Selectable>(c.get());
        if (s == nullptr) continue;
        // Cleared before ApplyState, which reads the answer again through IsInteractable and would
        // otherwise repaint from the old one.
        s->groupsKnown_ = false;
        // A disabled control shows nothing until its OnEnable, which asks again.
        if (s->shown_) s->ApplyState(false);
    }
    for (Transform* child : branch->children()) GroupsChangedAbove(child);
}

void Selectable::SetTransition(Transition transition) {
    // Undo what the old transition showed before the new one takes over.
    if (Graphic* g = targetGraphic()) g->canvasRenderer().SetColor(Color::white());
    if (Image* img = image()) img->SetOverrideSprite(std::nullopt);
    transition_ = transition;
    // Forced because the state itself may be unchanged, and an unforced call would then return
    // before painting the new transition.
    ApplyState(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    ApplyState(true);
}

void Selectable::SetSpriteState(SpriteState state) {
    spriteState_ = std::move(state);
    ApplyState(true);
}

Graphic* Selectable::targetGraphic() const {
    if (targetGraphic_ != nullptr) return targetGraphic_.get();
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    ApplyState(true);
}

Selectable::State Selectable::CurrentState() const {
    // Disabled wins over a held press. pressed_ is kept, so a control allowed again before the
    // release goes back to Pressed.
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::ApplyState(bool force) {
    const State state = CurrentState();
    // An empty shown_ equals no state, so the first call after OnDisable paints even when
    // unforced.
    if (!force && shown_ == state) return;
    shown_ = state;
    switch (transition_) {
    case Transition::None:
        break;
    case Transition::ColorTint:
        if (Graphic* g = targetGraphic()) {
            Color c = state == State::Pressed    ? colors_.pressedColor
                      : state == State::Disabled ? colors_.disabledColor
                                                 : colors_.normalColor;
            const float m = colors_.colorMultiplier;
            // The multiplier scales alpha too: a disabled alpha of 0.5 with a multiplier of 2
            // gives 1.
            g->canvasRenderer().SetColor({c.r * m, c.g * m, c.b * m, c.a * m});
        }
        break;
    case Transition::SpriteSwap:
        if (Image* img = image()) {
            // An empty optional, for Normal or for a sprite left unset, removes the override.
            img->SetOverrideSprite(state == State::Pressed    ? spriteState_.pressedSprite
                                   : state == State::Disabled ? spriteState_.disabledSprite
                                                              : std::nullopt);
        }
        break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyState(false);
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
    // A release may not reach a disabled control, so the press is dropped here rather than showing
    // again on the next enable.
    pressed_ = false;
    shown_.reset();
}

// --- Button ---

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

// --- ToggleGroup ---

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t != nullptr && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = allowSwitchOff_;
    // Toggle::Set refuses to switch off the one that is on while this is false, so it is raised
    // for the loop and then restored.
    allowSwitchOff_ = true;
    for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_))
        if (t != nullptr) t->Set(false, sendCallback);
    allowSwitchOff_ = allowed;
}

void ToggleGroup::Register(Toggle* toggle) {
    // Dead references are dropped here and in Unregister, so the list doesn't gather destroyed
    // toggles.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return t == nullptr; });
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end())
        toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(toggles_,
                  [toggle](const Ref<Toggle>& t) { return t == nullptr || t.get() == toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle* on, bool sendCallback) {
    // A copy: a listener may change the group.
    for (const Ref<Toggle>& ref : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* t = ref.get();
        if (t == nullptr || t == on || !t->isOn_) continue;
        // Written directly, since Toggle::Set would refuse to switch off a member of a group that
        // must keep one on.
        t->isOn_ = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

// --- Toggle ---

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaves the old group first, so a toggle is never listed in two.
    if (group_ != nullptr) group_->Unregister(this);
    group_ = group;
    if (group == nullptr) return;
    group->Register(this);
    // A toggle that joins while on wins over the one already on, and the others' listeners hear of
    // it.
    if (isOn_) group->TurnOthersOff(this, true);
}

void Toggle::Set(bool value, bool sendCallback) {
    ToggleGroup* g = group_.get();
    // Group rules bind only while both the group and this toggle are active; otherwise the toggle
    // switches freely.
    const bool grouped = g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled();
    // In a group that must keep one on, the one that is on can't be switched off by itself.
    if (!value && isOn_ && grouped && !g->allowSwitchOff()) return;
    if (isOn_ == value) return;
    isOn_ = value;
    ShowGraphic();
    // The others go off after isOn_ is set, so their listeners already see this one on. Its own
    // listeners are called last.
    if (value && grouped) g->TurnOthersOff(this, sendCallback);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic_ != nullptr) graphic_->canvasRenderer().SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    // Done on destroy, not on disable, so a disabled toggle stays a member.
    if (group_ != nullptr) group_->Unregister(this);
}

// --- Slider ---

void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value survives the new range, yet its position has moved: 5 in
    // 0..10 sits at 0.5, but at about 0.17 once the minimum is 4.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

float Slider::Constrain(float value) const {
    // The bounds are ordered first, so a range given backwards still clamps: with minimum 10 and
    // maximum 0, 12 becomes 10.
    value = Mathf::Clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool sendCallback) {
    const float constrained = Constrain(value);
    // Compared after constraining, so dragging a whole-number slider from 3 to 3.2 raises nothing.
    if (constrained == value_) return;
    value_ = constrained;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range shows its value at the start.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float value) {
    // Values outside 0..1 are cut by Constrain: 1.5 on a 0..10 range becomes 15, then 10.
    SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, value));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        Image* image = fill->GetComponent<Image>();
        // A filled image keeps its full rectangle and takes the amount instead. Otherwise one
        // anchor moves: at 0.25 the maximum goes to 0.25, or, reversed, the minimum to 0.75.
        if (image != nullptr && image->type() == Image::Type::Filled)
            image->SetFillAmount(n);
        else if (reversed())
            At(min, a) = 1 - n;
        else
            At(max, a) = n;
        SetAnchors(fill, min, max);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        // Both anchors meet at the value along the axis, while across it they stay stretched from
        // 0 to 1.
        At(min, a) = At(max, a) = reversed() ? 1 - n : n;
        SetAnchors(handle, min, max);
    }
}

void Slider::ValueFromPointer(const PointerEventData& data) {
    // The track is what the handle (or the fill) moves in.
    RectTransform* track = nullptr;
    // The handle's parent is preferred, then the fill's. A parent without a RectTransform is
    // passed over, and the slider's own rectangle is the last resort.
    for (RectTransform* part : {handleRect_.get(), fillRect_.get()}) {
        if (track == nullptr && part != nullptr && part->transform()->parent() != nullptr)
            track = part->transform()->parent()->gameObject()->GetComponent<RectTransform>();
    }
    if (track == nullptr) track = RectTransform::Require(gameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            track, data.position, Canvas::EventCameraFor(this), local))
        return;
    const Rect r = track->rect();
    const int a = axis();
    const float length = a == 0 ? r.width : r.height;
    // A track with no length has no position to read, and dividing by it would be meaningless.
    if (length <= 0) return;
    // Measured from the rectangle's low edge: with r.x at -100 and a width of 200, local.x of 50
    // gives 0.75, or 0.25 when reversed. Clamping holds the value at an end when the drag leaves
    // the track.
    const float t = Mathf::Clamp01((a == 0 ? local.x - r.x : local.y - r.y) / length);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // A press moves the value at once, without waiting for a drag.
    if (IsInteractable()) ValueFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    // Asked on each drag event, so a slider disabled in mid-drag stops following the finger.
    if (IsInteractable()) ValueFromPointer(data);
}

} // namespace engine
