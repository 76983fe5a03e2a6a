/*
 * Starts an interpolation on the component's own object and puts the object's saved value back
 * when the pool takes it. Awake saves the value and starts; a later PoolAwake only starts again,
 * and PoolOnDestroy calls Clear. The base class drives this order, while the kinds below supply
 * the saving, restoring and starting. Each start creates an entry in InterpolationController's
 * list, which owns it, and arms it at once with Init. Kinds that need another component look it up
 * while saving and do nothing when it is missing.
 */
#include "ui/Interpolator.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/InterpolationController.h"

void Interpolator::Awake() {
    // Must come first: it finds the component that some kinds animate, and it has to read the
    // value before an interpolation can change it.
    SaveOriginal();
    BeginInterpolation();
}

// A reused object is not saved again, so `original` stays the value from its creation, however
// often it goes through the pool.
void Interpolator::PoolAwake(bool firstTime) {
    // On the first creation Awake already started it.
    if (!firstTime) BeginInterpolation();
}
void Interpolator::PoolStart(bool /*firstTime*/) {}
// Does not stop an interpolation still running on the target: that one runs to its end.
void Interpolator::PoolOnDestroy() { Clear(); }

InterpolationFunctions::InterpolationFunction Interpolator::Easing() const {
    // The flag alone decides; the enum type is ignored while it is set.
    if (useCustomInterpolationFunction) {
        return InterpolationFunctions::CustomInterpolationFunction(customInterpolationFunction);
    }
    return InterpolationFunctions::FromInterpolationFunctionType(interpolationFunctionType);
}

namespace {
// Called from SaveOriginal, which runs in Awake, so the warning is not repeated when a pooled
// object starts again.
void WarnMissing(const engine::Component* c, const char* what) {
    engine::Debug::LogWarning(std::string(what) + " missing on " + c->gameObject()->name() +
                              "; its interpolator does nothing.");
}
} // namespace

// --- Position ---

void PositionInterpolator::SaveOriginal() { original = transform()->localPosition(); }
// Written back in local space even when `local` is false, matching how it was saved; the object
// returns to its old place relative to its parent.
void PositionInterpolator::Clear() { transform()->SetLocalPosition(original); }
void PositionInterpolator::BeginInterpolation() {
    // The pointer is borrowed from the controller's list, so it is used for Init and not kept.
    auto* it = InterpolationController::CreateInterpolation<PositionInterpolation>();
    // The shorter Init gets no start value, so `from` has no effect in this case.
    if (interpolateFromCurrent) {
        it->Init(transform(), to, Easing(), time, delay, local);
    } else {
        it->Init(transform(), from, to, Easing(), time, delay, local);
    }
}

// --- Rotation ---

void RotationInterpolator::SaveOriginal() { original = transform()->localEulerAngles(); }
// Local Euler angles, whatever space the interpolation itself ran in.
void RotationInterpolator::Clear() { transform()->SetLocalEulerAngles(original); }
void RotationInterpolator::BeginInterpolation() {
    auto* it = InterpolationController::CreateInterpolation<RotationInterpolation>();
    if (interpolateFromCurrent) {
        it->Init(transform(), to, Easing(), time, delay, local);
    } else {
        it->Init(transform(), from, to, Easing(), time, delay, local);
    }
}

// --- Scale ---

void ScaleInterpolator::SaveOriginal() { original = transform()->localScale(); }
void ScaleInterpolator::Clear() { transform()->SetLocalScale(original); }
void ScaleInterpolator::BeginInterpolation() {
    auto* it = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    if (interpolateFromCurrent) {
        // Scale has no choice of space, so there is no `local` argument here.
        it->Init(transform(), to, Easing(), time, delay);
    } else {
        it->Init(transform(), from, to, Easing(), time, delay);
    }
}

// --- Anchored position ---

void AnchoredPositionInterpolator::SaveOriginal() {
    rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform == nullptr) {
        WarnMissing(this, "RectTransform");
        // Leaves the reference null and `original` unread; Clear and BeginInterpolation test the
        // reference and skip their work.
        return;
    }
    original = rectTransform->anchoredPosition3D();
}
void AnchoredPositionInterpolator::Clear() {
    if (rectTransform != nullptr) rectTransform->SetAnchoredPosition3D(original);
}
void AnchoredPositionInterpolator::BeginInterpolation() {
    // Tested before CreateInterpolation, because that call puts a new entry in the list at once
    // and a later return would leave it there without Init.
    if (rectTransform == nullptr) return;
    auto* it = InterpolationController::CreateInterpolation<AnchoredPositionInterpolation>();
    if (interpolateFromCurrent) {
        it->Init(rectTransform, to, Easing(), time, delay);
    } else {
        it->Init(rectTransform, from, to, Easing(), time, delay);
    }
}

// --- Canvas-group alpha ---

void CGAlphaInterpolator::SaveOriginal() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup == nullptr) {
        WarnMissing(this, "CanvasGroup");
        return;
    }
    original = canvasGroup->alpha();
}
void CGAlphaInterpolator::Clear() {
    // Without a group nothing was saved, and `original` would still be its default of 1.
    if (canvasGroup != nullptr) canvasGroup->SetAlpha(original);
}
void CGAlphaInterpolator::BeginInterpolation() {
    if (canvasGroup == nullptr) return;
    auto* it = InterpolationController::CreateInterpolation<CGAlphaInterpolation>();
    if (interpolateFromCurrent) {
        it->Init(canvasGroup, to, Easing(), time, delay);
    } else {
        it->Init(canvasGroup, from, to, Easing(), time, delay);
    }
}

// --- Sprite colour ---

void ColorInterpolator::SaveOriginal() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (spriteRenderer == nullptr) {
        WarnMissing(this, "SpriteRenderer");
        return;
    }
    original = spriteRenderer->color();
}
void ColorInterpolator::Clear() {
    if (spriteRenderer != nullptr) spriteRenderer->SetColor(original);
}
void ColorInterpolator::BeginInterpolation() {
    // Relies on SaveOriginal having run; before that the reference is null and no interpolation
    // starts.
    if (spriteRenderer == nullptr) return;
    auto* it = InterpolationController::CreateInterpolation<ColorInterpolation>();
    if (interpolateFromCurrent) {
        it->Init(spriteRenderer, to, Easing(), time, delay);
    } else {
        it->Init(spriteRenderer, from, to, Easing(), time, delay);
    }
}

// --- UI graphic colour ---

void UIColorInterpolator::SaveOriginal() {
    graphic = GetComponent<engine::Graphic>();
    if (graphic == nullptr) {
        WarnMissing(this, "Graphic");
        return;
    }
    original = graphic->color();
}
void UIColorInterpolator::Clear() {
    if (graphic != nullptr) graphic->SetColor(original);
}
// The colour interpolation runs on the Graphic found at creation; it is not looked up again on
// reuse.
void UIColorInterpolator::BeginInterpolation() {
    if (graphic == nullptr) return;
    auto* it = InterpolationController::CreateInterpolation<UIColorInterpolation>();
    if (interpolateFromCurrent) {
        it->Init(graphic, to, Easing(), time, delay);
    } else {
        it->Init(graphic, from, to, Easing(), time, delay);
    }
}
