/*
 * Keeps a background at the camera's height and shifts its texture offset so that the picture
 * seems to slide past. Each LateUpdate turns the height gained since the last one, measured
 * against lastY_, into a vertical offset; a state change only alters the multiplier on that part,
 * not the sideways drift.
 */
#include "core/AnimatedBackground.h"

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void AnimatedBackground::Start() {
    if (engine::Camera* camera = engine::Camera::main()) camera_ = camera->transform();
    lastY_ = transform()->position().y;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
        renderer->material(); // its own copy, so the scroll is this background's alone
        material_ = renderer->sharedMaterial();
    }
    GameEventDispatcher::OnStateChanged.Add(this, &AnimatedBackground::OnStateChanged);
    subscribed_ = true;
}

void AnimatedBackground::OnDestroy() {
    if (subscribed_) {
        GameEventDispatcher::OnStateChanged.Remove(this, &AnimatedBackground::OnStateChanged);
    }
}

void AnimatedBackground::OnStateChanged(GameState* /*previous*/, GameState* current) {
    verticalSpeed_ = dynamic_cast<BuildState*>(current) != nullptr ? verticalSpeedWhenBuilding : 1;
}

void AnimatedBackground::LateUpdate() {
    if (camera_ == nullptr) return;
    engine::Vector3 p = transform()->position();
    p.y = camera_->position().y;
    transform()->SetPosition(p);
    const float dy = p.y - lastY_;
    lastY_ = p.y;
    if (material_ == nullptr) return;
    const float ownScale = transform()->localScale().y;
    // Turns world height into texture units: a climb of 2 with a texture scale of 3 and an own
    // scale of 10 scrolls 2 * 3 / 10 = 0.6. A zero own scale gives no scroll instead of a division
    // by zero.
    const float scroll = ownScale != 0 ? dy * material_->mainTextureScale().y / ownScale : 0;
    engine::Vector2 offset = material_->mainTextureOffset();
    offset.x += lateralSpeed * engine::Time::deltaTime();
    offset.y += scroll * verticalSpeed_;
    material_->SetMainTextureOffset(offset);
}
