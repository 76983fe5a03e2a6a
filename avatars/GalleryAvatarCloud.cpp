/*
 * Spawns its avatar as soon as a template is set, and moves the cloud, shadow and avatar sprites
 * between two draw orders. Start looks up the shadow and avatar renderers that both draw-order
 * methods then use.
 */
#include "avatars/GalleryAvatarCloud.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

void GalleryAvatarCloud::SetAvatarTemplate(const engine::Template* value) {
    AvatarCloud::SetAvatarTemplate(value);
    AvatarCloud::SpawnAvatar();
}

void GalleryAvatarCloud::Start() {
    AvatarCloud::Start();
    if (currentAvatar == nullptr) return;
    // The shadow is found by its child name, so renaming that child in the template leaves
    // shadowVisual as it was.
    if (engine::Transform* shadow = currentAvatar->transform()->Find("Shadow"))
        shadowVisual = shadow->GetComponent<engine::SpriteRenderer>();
    if (currentAvatar->art != nullptr)
        avatarRenderer = currentAvatar->art->GetComponent<engine::SpriteRenderer>();
}

void GalleryAvatarCloud::BringToFront() {
    for (engine::SpriteRenderer* sprite : {cloudVisual.get(), shadowVisual.get()}) {
        if (sprite == nullptr) continue;
        // Cloud and shadow change both layer and order; the avatar's renderer gets only an order,
        // one above theirs here.
        sprite->SetSortingLayerName(frontLayer);
        sprite->SetSortingOrder(3);
    }
    if (avatarRenderer != nullptr) avatarRenderer->SetSortingOrder(4);
}

void GalleryAvatarCloud::BackToOriginalDrawOrder() {
    for (engine::SpriteRenderer* sprite : {cloudVisual.get(), shadowVisual.get()}) {
        if (sprite == nullptr) continue;
        sprite->SetSortingLayerName(backLayer);
        sprite->SetSortingOrder(0);
    }
    if (avatarRenderer != nullptr) avatarRenderer->SetSortingOrder(2);
}
