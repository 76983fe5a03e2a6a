#include "core/FollowIngameObject.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UICanvas.h"

void FollowIngameObject::Awake() { SetEnabled(false); }

void FollowIngameObject::Setup(engine::Transform* newTarget,
                               std::optional<engine::Vector3> newIngameOffset,
                               std::optional<engine::Vector2> newUiOffset) {
    target_ = nullptr;
    if (newIngameOffset) ingameOffset = *newIngameOffset;
    if (newUiOffset) uiOffset = *newUiOffset;
    if (newTarget != nullptr) {
        target_ = newTarget;
        Place();
    }
    SetEnabled(static_cast<bool>(target_));
}

void FollowIngameObject::LateUpdate() {
    if (!target_) {
        SetEnabled(false);
        return;
    }
    Place();
}

void FollowIngameObject::Place() {
    auto* camera = engine::Camera::main();
    engine::Canvas* canvas = CanvasAbove();
    if (camera == nullptr || canvas == nullptr) return;
    const engine::Vector3 v = camera->WorldToViewportPoint(target_->position() + ingameOffset);
    const engine::Rect pixels = canvas->pixelRect();
    transform()->SetPosition(
        {v.x * pixels.width + uiOffset.x, v.y * pixels.height + uiOffset.y, 0});
}

engine::Canvas* FollowIngameObject::CanvasAbove() {
    const uint64_t version = engine::HierarchyVersion();
    if (version != canvasVersion_) {
        canvas_ = GetComponentInParent<engine::Canvas>();
        canvasVersion_ = version;
    }
    return canvas_.get();
}
