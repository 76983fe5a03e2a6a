#pragma once

#include "avatars/AvatarCloud.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

// The reward jar's cloud: it presents the avatar won; nothing is placed from it.
class RewardAvatarCloud : public AvatarCloud {
public:
    engine::Ref<engine::Transform> nameLabelPivot;
    engine::Ref<engine::Transform> rarityLabelPivot;
    // Coloured by the rarity.
    engine::Ref<engine::SpriteRenderer> sparks;

    // The parent is not used.
    void Generate(engine::Transform* cloudSlot, engine::Color rarityColor,
                  engine::Transform* parent);
    void SpawnAvatar() override;
    void SwapAvatar(AvatarSlot* /*slot*/) override {}

protected:
    void Start() override;
    void OnDestroy() override;
};
