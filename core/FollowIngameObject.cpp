/*
 * Projects a world target through the main camera onto the canvas above and moves this element
 * there. Setup stores the target and enables the component, LateUpdate repeats the placing, and a
 * lost target switches it off again. Place remembers what it last read and wrote, so an unchanged
 * frame ends before the projection.
 */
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
        // Placed at once, so the element does not wait for the next LateUpdate to reach its new
        // target.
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

// The element's own local position counts too: if other code moved it, the comparison fails and
// Place puts it back.
bool FollowIngameObject::Placed::SameAs(const Placed& other) const {
    return viewVersion == other.viewVersion && engine::SameBits(pixels, other.pixels) &&
           targetStamp == other.targetStamp && parentStamp == other.parentStamp &&
           engine::SameBits(ingameOffset, other.ingameOffset) &&
           engine::SameBits(uiOffset, other.uiOffset) && engine::SameBits(local, other.local);
}

void FollowIngameObject::Place() {
    auto* camera = engine::Camera::main();
    engine::Canvas* canvas = CanvasAbove();
    if (camera == nullptr || canvas == nullptr) return;
    engine::Transform* own = transform();
    const engine::Transform* parent = own->parent();
    // Most frames neither the target nor the view moved: the place written last is still right.
    const engine::CameraView& view = camera->CurrentView();
    Placed now{camera->viewVersion(), canvas->pixelRect(),
               target_->worldStamp(), parent != nullptr ? parent->worldStamp() : 0,
               ingameOffset,          uiOffset,
               own->localPosition()};
    if (placed_ && now.SameAs(*placed_)) return;
    // The viewport point is a fraction of the view: x 0.5 on a canvas 1080 pixels wide gives 540,
    // and a uiOffset.x of 10 makes it 550.
    const engine::Vector3 v = view.WorldToViewportPoint(target_->position() + ingameOffset);
    own->SetPosition(
        {v.x * now.pixels.width + uiOffset.x, v.y * now.pixels.height + uiOffset.y, 0});
    // Read back after the move, because `now` was filled with the position from before it.
    now.local = own->localPosition();
    placed_ = now;
}

engine::Canvas* FollowIngameObject::CanvasAbove() {
    const uint64_t version = engine::HierarchyVersion();
    // The search up the parents is repeated only after the hierarchy has changed.
    if (version != canvasVersion_) {
        canvas_ = GetComponentInParent<engine::Canvas>();
        canvasVersion_ = version;
    }
    return canvas_.get();
}
