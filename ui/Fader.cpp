/*
 * Writes one alpha to the renderers and UI graphics gathered from the object's hierarchy. SetAlpha
 * stores the value, and the update mode decides whether Apply runs at once, in Update or in
 * LateUpdate. Fades are routines that call SetAlpha each frame. Apply gathers the lists again
 * through Collect when it meets a dead reference, and Collect ends by applying the alpha to the
 * new lists.
 */
#include "ui/Fader.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "engine/UIGraphics.h"

void Fader::SetAlpha(float value) {
    alpha_ = engine::Mathf::Clamp01(value);
    if (updateMode == UpdateMode::OnChange) Apply();
}

void Fader::Start() { Collect(); }

void Fader::Update() {
    if (updateMode == UpdateMode::OnUpdate) Apply();
}

void Fader::LateUpdate() {
    if (updateMode == UpdateMode::OnLateUpdate) Apply();
}

void Fader::Rebuild() { Collect(); }

void Fader::Collect() {
    renderers.clear();
    canvasRenderers.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        renderers.emplace_back(r);
    for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true))
        canvasRenderers.emplace_back(g);
    Apply();
}

// The alpha replaces each colour's own rather than scaling it: a sprite made half transparent
// becomes opaque at alpha 1.
void Fader::Apply() {
    bool missing = false;
    for (const auto& ref : renderers) {
        engine::Renderer* r = ref.get();
        if (r == nullptr) {
            missing = true;
            // Collecting waits until the loops are over, since it clears the list being walked
            // here.
            break;
        }
        if (auto* sprite = engine::ComponentAs<engine::SpriteRenderer>(r)) {
            engine::Color c = sprite->color();
            c.a = alpha_;
            sprite->SetColor(c);
        } else if (auto* text = engine::ComponentAs<engine::TextRenderer>(r)) {
            // A text's colour is what its material colour is elsewhere.
            engine::Color c = text->color();
            c.a = alpha_;
            text->SetColor(c);
        }
    }
    for (const auto& ref : canvasRenderers) {
        engine::Graphic* g = ref.get();
        if (g == nullptr) {
            Collect();
            // Collect has just rebuilt this list and applied the alpha, so the loop's iterators
            // are no longer valid and nothing is left to do.
            return;
        }
        g->canvasRenderer().SetAlpha(alpha_);
    }
    if (missing) Collect();
}

void Fader::FadeOut(float seconds) { StartRoutine(Fade(0.0f, seconds, nullptr)); }
void Fader::FadeIn(float seconds) { StartRoutine(Fade(1.0f, seconds, nullptr)); }
void Fader::FadeOut(float seconds, std::shared_ptr<const engine::AnimationCurve> curve) {
    StartRoutine(Fade(0.0f, seconds, std::move(curve)));
}
void Fader::FadeIn(float seconds, std::shared_ptr<const engine::AnimationCurve> curve) {
    StartRoutine(Fade(1.0f, seconds, std::move(curve)));
}

engine::Routine Fader::Fade(float target, float length,
                            std::shared_ptr<const engine::AnimationCurve> curve) {
    // A fade starts from the current alpha, so one begun halfway does not jump.
    const float start = alpha_;
    float elapsed = 0;
    // From 1 to 0 over 2 seconds, 0.5 seconds in gives k = 0.25 and alpha 0.75. A length of 0
    // skips the loop, and with it the division.
    while (elapsed < length) {
        elapsed += engine::Time::deltaTime();
        float k = curve ? curve->Evaluate(elapsed / length) : elapsed / length;
        // Clamping cuts off a curve's overshoot and a last frame that runs past the length.
        SetAlpha(start + (target - start) * engine::Mathf::Clamp01(k));
        co_await engine::NextFrame{};
    }
    // Lands exactly on the target even if the curve does not end at 1.
    SetAlpha(target);
}

bool Fader::IsVisible(const engine::Camera* camera) const {
    if (alpha_ <= 0.0f) return false;
    return AnyRendererVisible(camera, gameObject());
}

bool Fader::AnyRendererVisible(const engine::Camera* camera, const engine::GameObject* go) {
    if (camera == nullptr || go == nullptr) return false;
    engine::Rect view = camera->ViewBounds();
    for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>()) {
        if (!r->enabled()) continue;
        engine::Bounds b = r->bounds();
        engine::Vector3 lo = b.min(), hi = b.max();
        // The rectangles overlap in x and y, and touching edges count: bounds from 10 to 12 meet a
        // view ending at 10. Depth is ignored.
        if (hi.x >= view.xMin() && lo.x <= view.xMax() && hi.y >= view.yMin() &&
            lo.y <= view.yMax())
            return true;
    }
    return false;
}
