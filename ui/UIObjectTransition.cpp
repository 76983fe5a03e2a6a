/*
 * Runs delayed, timed enter and exit phases and applies their progress to a graphic's alpha, a
 * canvas group, an anchored position or a scale. Enter and Exit, called directly or through the
 * controller's events, pick the phase's parameters and let the kind set its from and to. Update
 * then counts the delay, feeds progress to TransitionUpdate and calls the done hooks. Each kind's
 * Awake has to run the base one, which does the registering.
 */
#include "ui/UIObjectTransition.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/UIObjectTransitionController.h"

using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
float Lerp(float a, float b, float u) { return a + (b - a) * u; }
Vector3 Lerp(Vector3 a, Vector3 b, float u) { return a + (b - a) * u; }
// Gives -1 for zero too, so the callers rule out a zero direction first.
float SignOf(float v) { return v > 0.0f ? 1.0f : -1.0f; }
} // namespace

// --- Base ---

void UIObjectTransition::Awake() {
    controller = GetComponent<UIObjectTransitionController>();
    if (controller == nullptr) return;
    controller->OnEnter.Add(this, &UIObjectTransition::Enter);
    controller->OnExit.Add(this, &UIObjectTransition::Exit);
}

void UIObjectTransition::OnDestroy() {
    if (controller == nullptr) return;
    controller->OnEnter.Remove(this, &UIObjectTransition::Enter);
    controller->OnExit.Remove(this, &UIObjectTransition::Exit);
}

void UIObjectTransition::Enter(Vector2 direction) {
    if (entering || isVisible) return;
    transitionParams = enterParams;
    t = 0;
    entering = true;
    exiting = false;
    delaying = true;
    // Flips as the phase starts, not when it ends, so an Exit during an enter is accepted and
    // replaces it, with its own delay.
    isVisible = true;
    OnEnter(direction);
}

void UIObjectTransition::Exit(Vector2 direction) {
    if (exiting || !isVisible) return;
    transitionParams = exitParams;
    t = 0;
    entering = false;
    exiting = true;
    delaying = true;
    isVisible = false;
    OnExit(direction);
}

void UIObjectTransition::Update() {
    t += engine::Time::unscaledDeltaTime();
    if (delaying) {
        // Even a delay of 0 takes one frame, and time past the delay is dropped. With delay 0,
        // time 1 and frames of 0.25 s, the first frame ends the delay, the fifth reaches progress
        // 1 and the sixth, now past the time, finishes.
        if (t > transitionParams.delay) {
            t = 0;
            delaying = false;
        }
        return;
    }
    if (!entering && !exiting) return;
    TransitionUpdate(Clamp01(t / transitionParams.time));
    if (!(t > transitionParams.time)) return;
    t = 0;
    // Read before the hooks run, so that an opposite phase started from a hook is not taken for
    // the one that just ended.
    const bool wasEnter = entering;
    const bool wasExit = exiting;
    entering = false;
    if (wasEnter) OnEnterDone();
    if (wasExit) {
        OnExitDone();
        // Comes after OnExitDone, since the controller may give the whole element away here.
        if (controller != nullptr) controller->DoneExit();
        exiting = false;
    }
}

// --- Graphic alpha ---

void UIObjectAlphaTransition::Awake() {
    UIObjectTransition::Awake();
    graphic = GetComponent<engine::Graphic>();
    if (graphic == nullptr) return;
    engine::Color c = graphic->color();
    c.a = enterAlpha;
    graphic->SetColor(c);
}

float UIObjectAlphaTransition::CurrentAlpha() const {
    return graphic != nullptr ? graphic->color().a : from;
}

// The alpha kinds continue from where an interrupted transition left them.
void UIObjectAlphaTransition::OnEnter(Vector2 /*direction*/) {
    from = CurrentAlpha();
    to = defaultAlpha;
}

void UIObjectAlphaTransition::OnExit(Vector2 /*direction*/) {
    from = CurrentAlpha();
    to = exitAlpha;
}

void UIObjectAlphaTransition::TransitionUpdate(float progress) {
    if (graphic == nullptr) return;
    engine::Color c = graphic->color();
    // The weight is clamped, so a curve that overshoots cannot carry the alpha beyond from or to.
    c.a = Lerp(from, to, Clamp01(Weight(progress)));
    graphic->SetColor(c);
}

// --- Canvas-group alpha ---

void UIObjectCanvasGroupTransition::Awake() {
    UIObjectTransition::Awake();
    cg = GetComponent<engine::CanvasGroup>();
    if (cg == nullptr) return;
    cg->SetInteractable(false);
    cg->SetAlpha(enterAlpha);
}

void UIObjectCanvasGroupTransition::OnEnter(Vector2 /*direction*/) {
    if (cg == nullptr) return;
    from = cg->alpha();
    to = defaultAlpha;
    cg->SetInteractable(false);
}

void UIObjectCanvasGroupTransition::OnExit(Vector2 /*direction*/) {
    if (cg == nullptr) return;
    from = cg->alpha();
    to = exitAlpha;
    cg->SetInteractable(false);
}

void UIObjectCanvasGroupTransition::TransitionUpdate(float progress) {
    if (cg != nullptr) cg->SetAlpha(Lerp(from, to, Clamp01(Weight(progress))));
}

void UIObjectCanvasGroupTransition::OnEnterDone() {
    if (cg != nullptr) cg->SetInteractable(true);
}

// --- Move ---

void UIObjectMoveTransition::Awake() {
    UIObjectTransition::Awake();
    rectTransform = engine::RectTransform::Require(gameObject());
}

void UIObjectMoveTransition::Start() {
    // The resting place is read before the element is shifted, because every later position is an
    // offset from it.
    origin = rectTransform->anchoredPosition3D();
    rectTransform->SetAnchoredPosition3D(origin + enterPosition);
}

void UIObjectMoveTransition::OnEnter(Vector2 direction) {
    from = enterPosition;
    to = defaultPosition;
    // With enterPosition.x at 300 or -300, a direction of 1 starts at +300 and one of -1 at -300;
    // without a sideways direction the offset keeps its own sign.
    if (direction.x != 0.0f) from.x = std::fabs(enterPosition.x) * SignOf(direction.x);
}

void UIObjectMoveTransition::OnExit(Vector2 direction) {
    from = defaultPosition;
    to = exitPosition;
    // The mirror of OnEnter: with exitPosition.x at 300, a direction of 1 leaves towards -300.
    if (direction.x != 0.0f) to.x = -std::fabs(exitPosition.x) * SignOf(direction.x);
}

void UIObjectMoveTransition::TransitionUpdate(float progress) {
    if (rectTransform == nullptr) return;
    rectTransform->SetAnchoredPosition3D(origin + Lerp(from, to, Clamp01(Weight(progress))));
}

// --- Scale ---

void UIObjectScaleTransition::Awake() {
    UIObjectTransition::Awake();
    transform()->SetLocalScale(enterScale);
}

void UIObjectScaleTransition::OnEnter(Vector2 /*direction*/) {
    from = enterScale;
    to = defaultScale;
}

void UIObjectScaleTransition::OnExit(Vector2 /*direction*/) {
    from = defaultScale;
    to = exitScale;
}

void UIObjectScaleTransition::TransitionUpdate(float progress) {
    transform()->SetLocalScale(Lerp(from, to, Clamp01(Weight(progress))));
}
