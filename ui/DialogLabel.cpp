/*
 * Keeps a bubble sized, placed and sorted frame by frame. Update fits the text and the background
 * to the camera and counts down the time spent in front, then LateUpdate moves the bubble towards
 * its target and decides whether it is travelling. Two flags, travelling and text switching, are
 * combined in ShowRenderers, so code that changes either must call it afterwards. Setting text or
 * opening restarts the front time.
 */
#include "ui/DialogLabel.h"

#include <algorithm>

#include "core/Pool.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"

using engine::Vector3;

const int DialogLabel::openHash = engine::Animator::StringToHash("Open");
const int DialogLabel::closeHash = engine::Animator::StringToHash("Close");

namespace {
constexpr float SWITCH_HIDE_TIME = 0.2f;
}

// The sorting to return to after a spell in front is read from the background; without one the
// default fields keep their set values.
void DialogLabel::Awake() {
    if (animator == nullptr) animator = GetComponent<engine::Animator>();
    if (background != nullptr) {
        defaultSortingLayerName = background->sortingLayerName();
        defaultSortingOrder = background->sortingOrder();
    }
}

void DialogLabel::SetSorting(const std::string& layer, int order) {
    if (background != nullptr) {
        background->SetSortingLayerName(layer);
        background->SetSortingOrder(order);
    }
    if (labelRenderer != nullptr) {
        labelRenderer->SetSortingLayerName(layer);
        // One above the background in the same layer, so the text draws over its bubble.
        labelRenderer->SetSortingOrder(order + 1);
    }
}

void DialogLabel::SetFront() {
    // A second call while in front starts the full time again rather than adding to it.
    frontTimer = frontTime;
    SetSorting(FRONT_SORTING_LAYER_NAME, FRONT_SORTING_ORDER);
}

void DialogLabel::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (camera != nullptr && labelTextMesh != nullptr && background != nullptr) {
        float depth = transform()->position().z - camera->transform()->position().z;
        float visibleWidth = camera->ViewportToWorldPoint({1, 0, depth}).x -
                             camera->ViewportToWorldPoint({0, 1, depth}).x;
        float width = std::max(a * visibleWidth, minWidth);
        float charSize = maxCharSize;
        // Measure at the largest size first: the bounds depend on the character size, so last
        // frame's shrunken size would skew the fit.
        labelTextMesh->SetCharacterSize(charSize);
        float textWidth = labelTextMesh->bounds().size().x;
        // With the default sizes, a 12 unit width and a text 15 wide, the size becomes 0.14 * 12 /
        // 15 = 0.112. A text 24 wide would need 0.07 and stops at 0.09.
        if (textWidth > b * width)
            charSize = std::max(maxCharSize * (b * width) / textWidth, minCharSize);
        // A short text: the bubble shrinks around it.
        if (charSize == maxCharSize) width = std::max(textWidth / b, minWidth);
        labelTextMesh->SetCharacterSize(charSize);
        engine::Vector2 size = background->size();
        background->SetSize({width, size.y});
    }
    if (frontTimer > 0) {
        frontTimer -= engine::Time::deltaTime();
        // Runs only on the frame the timer crosses zero, so the default sorting is restored once
        // per spell.
        if (frontTimer <= 0) SetSorting(defaultSortingLayerName, defaultSortingOrder);
    }
}

void DialogLabel::LateUpdate() {
    Vector3 target = followTarget != nullptr ? followTarget->position() : transform()->position();
    if (engine::Camera* camera = engine::Camera::main()) {
        float cameraX = camera->transform()->position().x;
        // Near the middle the bubble is centred on the camera: with the camera at x 10, a target
        // at 12 is drawn to 10, while one at 14 stays at 14.
        if (std::abs(target.x - cameraX) < MAX_X_PIVOT_SEPARATION) target.x = cameraX;
    }
    // The fraction interpolation / frame time; a paused frame (time 0) takes its limit, so a
    // bubble keeps to its target while the game is paused.
    float dt = engine::Time::deltaTime();
    // An interpolation of 0.004 at a frame time of 0.016 moves a quarter of the way; the default
    // of 1 reaches the target within any frame shorter than a second.
    float u =
        dt > 0 ? std::clamp(interpolation / dt, 0.0f, 1.0f) : (interpolation > 0 ? 1.0f : 0.0f);
    Vector3 here = transform()->position();
    const Vector3 step = (target - here) * u;
    transform()->SetPosition(here + step);
    const bool travelling = restDistance > 0 && step.magnitude() > restDistance;
    if (travelling != travelling_) {
        travelling_ = travelling;
        ShowRenderers();
    }
}

void DialogLabel::ShowRenderers() {
    if (background != nullptr) background->SetEnabled(!travelling_);
    if (labelRenderer != nullptr) labelRenderer->SetEnabled(!travelling_ && !textSwitching_);
}

void DialogLabel::SetText(const std::string& text) {
    if (labelTextMesh != nullptr) labelTextMesh->SetText(text);
    SetFront();
}

void DialogLabel::SwitchText(const std::string& text) {
    // Only the text hides during the switch; the background stays unless the bubble is travelling.
    textSwitching_ = true;
    ShowRenderers();
    if (labelTextMesh != nullptr) labelTextMesh->SetText(text);
    SetFront();
    StartRoutine(ShowTextLater());
}

engine::Routine DialogLabel::ShowTextLater() {
    co_await engine::WaitForSeconds(SWITCH_HIDE_TIME);
    textSwitching_ = false;
    ShowRenderers();
}

void DialogLabel::Open() {
    if (animator != nullptr) animator->Play(openHash);
    SetFront();
}

void DialogLabel::Close() {
    if (animator != nullptr) animator->Play(closeHash);
}

void DialogLabel::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "Destroy") Destroy();
}

void DialogLabel::Destroy() {
    followTarget = nullptr;
    // A pooled bubble comes back whole.
    travelling_ = false;
    // Both flags must be cleared before ShowRenderers, which works out the enabled state from
    // them.
    textSwitching_ = false;
    ShowRenderers();
    transform()->SetLocalScale(Vector3::one());
    Pool::Destroy(gameObject());
}
