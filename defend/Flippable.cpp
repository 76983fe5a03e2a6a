/*
 * Applies a facing to all the sprite renderers found below this object, mirroring both the picture
 * and its offset.
 */
#include "defend/Flippable.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void Flippable::SetDirection(float dir) {
    if (dir == 0) return;
    currentDir = dir >= 0 ? 1.0f : -1.0f;
    // Gathered on the first non-zero call and kept, so renderers added later are not turned.
    if (!found_) {
        for (engine::SpriteRenderer* r :
             gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            renderers_.emplace_back(r);
        found_ = true;
    }
    for (const engine::Ref<engine::SpriteRenderer>& renderer : renderers_) {
        if (renderer == nullptr) continue;
        renderer->SetFlipX(currentDir == -1);
        engine::Transform* t = renderer->transform();
        engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x * currentDir, p.y, p.z});
    }
}

void Flippable::LateUpdate() {
    // Until a facing has been set, currentDir is 0 and this call changes nothing.
    if (overrideAnimation) SetDirection(currentDir);
}
