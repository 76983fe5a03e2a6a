#pragma once

#include "avatars/AvatarCloud.h"

namespace engine {
class SpriteRenderer;
}

// An avatar shown on the gallery disc; it cannot be dragged.
class GalleryAvatarCloud : public AvatarCloud {
public:
    static constexpr const char* frontLayer = "FrontAction";
    static constexpr const char* backLayer = "Action";

    engine::Ref<engine::SpriteRenderer> cloudVisual;
    engine::Ref<engine::SpriteRenderer> shadowVisual;
    engine::Ref<engine::SpriteRenderer> avatarRenderer;

    void BringToFront();
    void BackToOriginalDrawOrder();
    // Spawns the copy at once.
    void SetAvatarTemplate(const engine::Template* avatarTemplate) override;
    void SwapAvatar(AvatarSlot* /*slot*/) override {}

protected:
    void Start() override;
};
