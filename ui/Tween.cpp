/*
 * Animates one property over time. The base class turns frame time into progress from 0 to 1,
 * passes it through the curve and gives the result to OnUpdate, where each subclass writes its
 * position, rotation, scale, alpha or sprite. Initialize must come before OnUpdate, as the
 * position and rotation tweens take their from and to there. Playing, pooling and some disable
 * modes also call OnUpdate with a plain 0 or 1 to snap to an end, bypassing the curve.
 */
#include "ui/Tween.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UIRectTransform.h"

using engine::Mathf::Clamp01;

namespace {

float Lerp(float a, float b, float u) { return a + (b - a) * u; }
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float u) { return a + (b - a) * u; }

// Frame floor(n t) of n, kept inside the array (t = 1 shows the last frame).
size_t FrameIndex(size_t n, float t) {
    // Four frames at t = 0.5 give index 2; at t = 1 the raw value 4 is cut to 3. The caller must
    // rule out n = 0, for which n - 1 would wrap round.
    float raw = std::floor(static_cast<float>(n) * t);
    // Written as a negation so that NaN lands here too; casting NaN or a negative value of -1 or
    // below to size_t is undefined.
    if (!(raw > 0.0f)) return 0;
    auto index = static_cast<size_t>(raw);
    return index >= n ? n - 1 : index;
}

// Returns a reference so that callers can write a single axis in place; an index other than 0 or 1
// means z.
float& Axis(engine::Vector3& v, int index) { return index == 0 ? v.x : (index == 1 ? v.y : v.z); }

} // namespace

// --- Base ---

void Tween::PoolAwake(bool /*firstTime*/) {}

void Tween::PoolStart(bool /*firstTime*/) {
    Initialize();
    timer = 0;
    paused = false;
    OnUpdate(0);
    // The delay is loaded only here; Play does not reload it.
    currentDelay = delay;
    if (playOnStart && !playing) Play();
}

void Tween::PoolOnDestroy() {
    // Stop also runs finishingAction, so a tween destroyed in mid-play still reports its end.
    if (playing) Stop();
    timer = 0;
    paused = false;
    OnUpdate(0);
}

void Tween::Play() {
    // Jumps to the end without starting or calling finishingAction, and keeps Update from dividing
    // by a zero duration.
    if (duration <= 0.0f) {
        OnUpdate(1);
        return;
    }
    OnUpdate(0);
    timer = 0;
    playing = true;
    paused = false;
}

void Tween::Stop() {
    playing = false;
    // Called after playing is cleared, so an action that calls Play keeps the tween running: the
    // two resets below match what Play has just set.
    if (finishingAction) finishingAction();
    timer = 0;
    paused = false;
}

void Tween::Clear() {
    timer = 0;
    paused = false;
}

void Tween::OnEnable() { Initialize(); }

void Tween::Start() {
    if (playOnStart && !playing) Play();
}

void Tween::Update() {
    if (!playing || paused) return;
    float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // Even a zero delay holds the timer for one frame.
    if (currentDelay >= 0.0f) {
        // With a delay of 0.5 and frames of 0.25 seconds the value goes 0.25, 0, -0.25, and the
        // timer first moves on the fourth frame. Time beyond the delay is not carried over.
        currentDelay -= dt;
    } else {
        timer += dt;
    }
    float p = 0;
    switch (loopType) {
    case LoopType::Simple:
        if (timer >= duration) {
            timer = duration;
            // The end value is written before Stop, so finishingAction finds the property in its
            // final place.
            OnUpdate(curve.Evaluate(1));
            Stop();
            return;
        }
        p = timer / duration;
        break;
    case LoopType::Loop:
        // One wrap per frame: a frame longer than a pass may give p above 1.
        if (timer >= duration) timer -= duration;
        p = timer / duration;
        break;
    case LoopType::PingPong: {
        // The timer runs on and is folded here: for a duration of 2, timers of 1, 2, 3 and 4 give
        // p of 0.5, 1, 0.5 and 0.
        float doubled = 2.0f * duration;
        float pong = duration - std::fabs(std::fmod(timer, doubled) - duration);
        p = pong / duration;
        break;
    }
    default:
        return;
    }
    OnUpdate(curve.Evaluate(p));
}

void Tween::OnDisable() {
    // `playing` stays as it is: a playing tween starts its pass again when re-enabled.
    switch (resetOnDisable) {
    case ResetType::ResetToStart:
        timer = 0;
        paused = false;
        OnUpdate(0);
        break;
    case ResetType::ResetToEnd:
        timer = 0;
        paused = false;
        OnUpdate(1);
        break;
    case ResetType::Reset:
        timer = 0;
        paused = false;
        break;
    case ResetType::None:
        break;
    }
}

// --- TweenPos ---

void TweenPos::Initialize() {
    engine::Vector3 p = transform()->localPosition();
    from = Axis(p, static_cast<int>(SelectedCord));
    to = from + distance;
}

void TweenPos::OnUpdate(float t) {
    // The position is read afresh and only one axis replaced, so other code can move the remaining
    // axes meanwhile.
    engine::Vector3 p = transform()->localPosition();
    Axis(p, static_cast<int>(SelectedCord)) = Lerp(from, to, Clamp01(t));
    transform()->SetLocalPosition(p);
}

// --- TweenRot ---

void TweenRot::Initialize() {
    engine::Vector3 e = transform()->eulerAngles();
    from = Axis(e, static_cast<int>(SelectedCord));
    to = from + angle;
}

void TweenRot::Play() {
    // Each Play starts from the angle the object has now. This must precede Tween::Play, which
    // applies from at once.
    Initialize();
    Tween::Play();
}

void TweenRot::OnUpdate(float t) {
    engine::Vector3 e = transform()->eulerAngles();
    // (to - from) wrapped into (-180, 180].
    float d = engine::Mathf::Repeat(to - from, 360.0f);
    // Takes the shorter way round: an angle of 270 becomes -90, and one of 360 gives no turn at
    // all.
    if (d > 180.0f) d -= 360.0f;
    Axis(e, static_cast<int>(SelectedCord)) = from + d * Clamp01(t);
    transform()->SetEulerAngles(e);
}

// --- TweenScale ---

void TweenScale::Awake() { myTransform = transform(); }

void TweenScale::OnUpdate(float t) {
    if (myTransform == nullptr) myTransform = transform();
    // Unlike its siblings this does not clamp t, so a curve that goes above 1 scales past the
    // target.
    myTransform->SetLocalScale(from + (to - from) * t);
}

// --- Sprite frames ---

void TweenSpriteRend::Awake() { sr = GetComponent<engine::SpriteRenderer>(); }

void TweenSpriteRend::OnUpdate(float t) {
    if (sprites.empty() || sr == nullptr) return;
    const engine::Sprite& frame = sprites[FrameIndex(sprites.size(), t)];
    // A sprite renderer draws a shape or an image; the frame gives both.
    sr->SetShape(frame.shape);
    sr->SetImagePath(frame.imagePath);
}

void TweenSpriteRendAlpha::Awake() { sr = GetComponent<engine::SpriteRenderer>(); }

void TweenSpriteRendAlpha::OnUpdate(float t) {
    if (sr == nullptr) return;
    engine::Color c = sr->color();
    // Clamped so that a curve leaving the range 0 to 1 cannot push alpha beyond from or to.
    c.a = Lerp(from, to, Clamp01(t));
    sr->SetColor(c);
}

void TweenUIGraphicAlpha::Awake() { graphic = GetComponent<engine::Graphic>(); }

void TweenUIGraphicAlpha::OnUpdate(float t) {
    if (graphic == nullptr) return;
    engine::Color c = graphic->color();
    c.a = Lerp(from, to, Clamp01(t));
    graphic->SetColor(c);
}

void TweenUIImageSprite::OnUpdate(float t) {
    if (image == nullptr) image = GetComponent<engine::Image>();
    if (sprites.empty() || image == nullptr) return;
    const engine::Sprite& frame = sprites[FrameIndex(sprites.size(), t)];
    // Several updates in a row often fall on the same frame, and the comparison avoids setting it
    // again.
    if (!(image->sprite() == frame)) image->SetSprite(frame);
}

// --- Positions ---

void TweenUIPosition::OnUpdate(float t) {
    // Looked up on first use, so the tween does not depend on an earlier Awake.
    if (myTransform == nullptr) myTransform = engine::RectTransform::Require(gameObject());
    myTransform->SetAnchoredPosition3D(Lerp(from, to, Clamp01(t)));
}

void TweenWorldPosition::OnUpdate(float t) {
    if (myTransform == nullptr) myTransform = transform();
    myTransform->SetPosition(Lerp(from, to, Clamp01(t)));
}
