/*
 * Shows build time as a bar made of two sliders and reacts to state changes. SetValue stores the
 * target in value at once and either snaps both sliders to it or lets the SmoothChange routine
 * move them there, with smoothChange_ ensuring that one change replaces another. OnStateChanged
 * decides whether the bar is visible and whether it drains; while it drains, Update steps the fill
 * through drainingColors. UpdateFillsVisibility follows each slider movement, since a fill is
 * hidden by its slider's shown length and not by value.
 */
#include "core/BuildTimeBar.h"

#include <algorithm>

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "defend/DefendState.h"
#include "economy/CoinGiver.h"
#include "economy/GenieState.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "ui/GameplayScreen.h"
#include "ui/Hider.h"

namespace {
// Eases in and out: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp keeps a last frame that runs
// past the duration from overshooting the target.
float SmoothStep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

float SliderValue(const engine::Ref<engine::Slider>& slider) {
    return slider != nullptr ? slider->value() : 0;
}

void SetSlider(const engine::Ref<engine::Slider>& slider, float v) {
    if (slider != nullptr) slider->SetValueWithoutNotify(v);
}
} // namespace

void BuildTimeBar::Awake() {
    GameEventDispatcher::OnStateChanged.Add(this, &BuildTimeBar::OnStateChanged);
}

void BuildTimeBar::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &BuildTimeBar::OnStateChanged);
}

void BuildTimeBar::SetPivot(engine::Transform* pivot) { coinsPivot = pivot; }

void BuildTimeBar::SetValue(float newValue, bool smoothChange) {
    // The target counts from this moment, so GetValue returns it while the slider is still on its
    // way, and quick successive changes add up from the target instead of from the shown length.
    value = std::clamp(newValue, 0.0f, 1.0f);
    if (smoothChange) {
        if (smoothChange_.IsRunning()) StopRoutine(smoothChange_);
        // Starts from the length on screen, so a change that interrupts another goes on without a
        // jump.
        smoothChange_ = StartRoutine(SmoothChange(SliderValue(slider), value, smoothTime));
    } else {
        // A change still running would overwrite the snapped value on its next frame.
        if (smoothChange_.IsRunning()) StopRoutine(smoothChange_);
        SetSlider(slider, value);
        SetSlider(backgroundSlider, value);
    }
    UpdateFillsVisibility();
}

// Moves the slider while the background marks the difference. Shrinking from 0.7 to 0.4 leaves the
// background at 0.7 until the end. If a growth from 0.2 is interrupted at 0.5, the background is
// first raised from 0.2 to 0.5, where the new change begins.
engine::Routine BuildTimeBar::SmoothChange(float from, float to, float duration) {
    float t = 0;
    // A growing bar keeps its old length behind until the change is done; a shrinking one keeps
    // its longer background.
    if (SliderValue(backgroundSlider) < from) SetSlider(backgroundSlider, SliderValue(slider));
    // With a duration of zero or less the loop is skipped, which also avoids the division, and the
    // bar lands on its target directly.
    while (t < duration) {
        t += engine::Time::deltaTime();
        SetSlider(slider, from + (to - from) * SmoothStep01(t / duration));
        UpdateFillsVisibility();
        co_await engine::NextFrame{};
    }
    SetSlider(slider, to);
    SetSlider(backgroundSlider, SliderValue(slider));
    UpdateFillsVisibility();
    smoothChange_ = engine::RoutineHandle{};
}

void BuildTimeBar::UpdateFillsVisibility() {
    if (fillImage != nullptr) {
        fillImage->SetEnabled(SliderValue(slider) > MIN_SLIDER_VALUE_TO_SHOW);
    }
    if (fillBackgroundImage != nullptr) {
        fillBackgroundImage->SetEnabled(SliderValue(backgroundSlider) > MIN_SLIDER_VALUE_TO_SHOW);
    }
}

void BuildTimeBar::InstantiateCoin(int32_t coinsPerItem) {
    if (CoinGiver* wallet = CoinGiver::Instance()) {
        wallet->InstantiateCoinUI(coinsPerItem, coinsPivot.get(), true, false);
    }
}

void BuildTimeBar::UpdateText() {
    if (text == nullptr) return;
    text->SetText(engine::Format("{0:0.0} s", SliderValue(slider) * buildTime));
}

void BuildTimeBar::OnStateChanged(GameState*, GameState* current) {
    if (current == nullptr) {
        SetDraining(false);
        UpdateVisibility(false);
        return;
    }
    // Only building drains the bar; defending and the genie show it without the flashing fill and
    // the chronometer.
    SetDraining(dynamic_cast<BuildState*>(current) != nullptr);
    UpdateVisibility(dynamic_cast<BuildState*>(current) != nullptr ||
                     dynamic_cast<DefendState*>(current) != nullptr ||
                     dynamic_cast<GenieState*>(current) != nullptr);
}

void BuildTimeBar::SetDraining(bool on) {
    draining = on;
    if (chrono != nullptr) chrono->gameObject()->SetActive(on);
    // The cycle goes on from where it stood: the next step shows the second colour.
    if (on) drainingColorIdx = 0;
    if (!on && fillImage != nullptr) fillImage->SetColor(fillColor);
    UpdateFillsVisibility();
}

void BuildTimeBar::Update() {
    if (!draining) return;
    drainingColorT += engine::Time::deltaTime();
    // The empty test also guards the modulo below against a zero size.
    if (drainingColorT > drainingColorTime && !drainingColors.empty()) {
        // Subtracting keeps the remainder: 0.11 against a step of 0.1 carries 0.01 over, so the
        // rhythm doesn't drift. At most one colour step is taken per frame.
        drainingColorT -= drainingColorTime;
        drainingColorIdx = (drainingColorIdx + 1) % static_cast<int32_t>(drainingColors.size());
        if (fillImage != nullptr) {
            fillImage->SetColor(drainingColors[static_cast<size_t>(drainingColorIdx)]);
        }
    }
    UpdateFillsVisibility();
}

void BuildTimeBar::UpdateVisibility(bool show) {
    // Work is done only on a real change. The bar starts as not visible, so a first request to
    // hide it doesn't reach the hider.
    if (show == visible) return;
    visible = show;
    if (hider != nullptr) {
        if (visible) {
            hider->Show(true);
        } else {
            hider->Hide(true);
        }
    }
    auto* gameplay = engine::FindObjectOfType<GameplayScreen>(false);
    if (gameplay == nullptr) return;
    // The store button and the bar exclude each other. The requirement is stored even when another
    // screen is current; only the redraw below needs the gameplay screen in front.
    gameplay->requiredButtons.store = !visible;
    if (ScreenCanvas::GetCurrentScreenCanvas() == gameplay) gameplay->UpdateGeneralUI();
}
